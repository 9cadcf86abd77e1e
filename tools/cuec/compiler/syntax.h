// The syntax tree. One node type serves every construct; the comment on each kind lists its children, and a
// child that the source leaves out is an Empty node, so children are always found by position.
#pragma once

#include <string>
#include <vector>

#include "cuec/compiler/source.h"

namespace lirra::cue {

struct Node {
  enum class Kind {
    Empty,

    Number,
    Text,
    Boolean,  // number is 0 or 1
    Null,
    Undefined,
    Name,         // also this, arguments and super
    Array,        // elements...
    Object,       // key, value, key, value...
    Function,     // parameters (Names)..., body; text is the name of a declaration
    Member,       // object, key
    Call,         // callee, arguments...
    New,          // callee, arguments...
    Unary,        // operand; text is the operator
    PreUpdate,    // target; text is ++ or --
    PostUpdate,   // target; text is ++ or --
    Binary,       // left, right; text is the operator
    Logical,      // left, right; text is && or ||
    Conditional,  // condition, then, otherwise
    Assign,       // target, value; text is the binary operator of a compound assignment
    Comma,        // left, right

    Block,        // statements...
    Declaration,  // a Function
    Variables,    // Variables...
    Variable,     // initial value; text is the name
    Expression,   // expression
    If,           // condition, then, otherwise
    For,          // start (a statement), condition, step, body; also stands for while
    DoWhile,      // body, condition
    ForIn,        // a Variable or a Name, object, body
    Switch,       // value, Cases...
    Case,         // value (Empty for default), body
    Labeled,      // statement; text is the label
    Break,        // text is the label
    Continue,     // text is the label
    Return,       // value
    Throw,        // value
    Try,          // body, catch body, finally body; text is the name of the caught value
    With,         // object, body
    Debugger,
  };

  bool Is(Kind other) const { return kind == other; }
  const Node& operator[](size_t index) const { return children[index]; }

  Kind kind = Kind::Empty;
  Location where;
  std::string text;
  double number = 0;
  std::vector<Node> children;
};

}  // namespace lirra::cue
