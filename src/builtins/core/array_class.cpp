// The methods of Array. They work on any object that has a "length", which a script may have set to anything:
// each loop over it gives up, with an undefined result, when the script runs out of time or memory.
#include <algorithm>
#include <charconv>
#include <string>

#include "builtins/core/array_sort.h"
#include "builtins/core/slice_range.h"
#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "player/warnings.h"
#include "script/objects/native_call.h"
#include "stream/shared_objects/container_links.h"
#include "stream/shared_objects/shared_object.h"

namespace lirra {
namespace {

enum class ArrayMethod {
  Construct,
  Push,
  Pop,
  Concat,
  Shift,
  Unshift,
  Slice,
  Join,
  Splice,
  ToString,
  Sort,
  Reverse,
  SortOn
};

bool ChangesArray(ArrayMethod method) {
  return method != ArrayMethod::Concat && method != ArrayMethod::Slice && method != ArrayMethod::Join &&
         method != ArrayMethod::ToString;
}

// A script may set any length without adding an element, so the methods that visit every position below a
// length, or fill the missing ones with undefined members, first make sure that most of those positions hold
// members. A few missing ones are filled as always; a length far beyond the members is refused with a
// warning.
constexpr int64_t kMissingElementAllowance = int64_t{1} << 20;
constexpr int32_t kUnsortableLength = 0x3FFFC000;

std::string_view MethodName(ArrayMethod method) {
  constexpr std::string_view kNames[] = {"",        "push",    "pop",   "concat", "shift",
                                         "unshift", "slice",   "join",  "splice", "toString",
                                         "sort",    "reverse", "sortOn"};
  return kNames[static_cast<int>(method)];
}

int64_t MemberCount(const ScriptObject& object) { return static_cast<int64_t>(object.MemberCount()); }

bool WithinReach(NativeCall& call, ArrayMethod method, int64_t positions, int64_t members) {
  if (positions <= members + kMissingElementAllowance) return true;
  call.player.Warn(WarningLevel::Minor, Warning::MostlyMissingElements, MethodName(method), positions);
  return false;
}

// Whether the method may visit the positions that it needs of this array and of its arguments.
bool MayVisitElements(NativeCall& call, ArrayMethod method, const ScriptObject& array) {
  switch (method) {
    case ArrayMethod::Concat: {
      int64_t positions = array.GetLength();
      int64_t members = MemberCount(array);
      for (const ScriptValue argument : call.args) {
        const ScriptObject* part = argument.ObjectOrNull();
        if (!part || !part->Is(NativeKind::Array)) continue;
        positions += std::max(part->GetLength(), 0);
        members += MemberCount(*part);
      }
      return WithinReach(call, method, positions, members);
    }
    case ArrayMethod::Slice: {
      const int32_t length = array.GetLength();
      const SliceRange range(call.Given(0) ? call.Int(0) : 0, call.Given(1) ? call.Int(1) : length, length);
      return WithinReach(call, method, range.Count(), MemberCount(array));
    }
    case ArrayMethod::Sort:
    case ArrayMethod::SortOn:
      // Sorting quietly does nothing from this length on.
      if (array.GetLength() >= kUnsortableLength) return true;
      [[fallthrough]];
    case ArrayMethod::Shift:
    case ArrayMethod::Unshift:
    case ArrayMethod::Splice:
    case ArrayMethod::Reverse: return WithinReach(call, method, array.GetLength(), MemberCount(array));
    default: return true;
  }
}

// Missing elements arrive as undefined. False when the loop was given up.
bool AppendElements(ScriptObject& target, const ScriptObject& source, int32_t start, int32_t end) {
  for (int32_t i = start; i < end; ++i) {
    const bool pushed = target.ArrayPush(source.GetIndexed(i));
    if ((!pushed && target.IsFull()) || !target.GetPlayer().ContinueNativeLoop()) return false;
  }
  return true;
}

void ArrayConstruct(NativeCall& call) {
  ScriptObject* array = call.constructing ? call.This() : call.player.NewArrayObject();
  if (!array) return;
  array->SetKind(NativeKind::Array);
  if (call.Count() == 1 && call.Arg(0).IsNumber()) {
    array->SetArrayLength(WrapToInt32(call.Number(0)));
  } else {
    if (call.Count() == 0) array->SetArrayLength(0);
    for (const ScriptValue element : call.args) array->ArrayPush(element);
  }
  call.ReportConstructed(*array);
  call.Return(array);
}

// After an element that went in place the length is the number of elements, with no need to look it up.
void ArrayPushArguments(NativeCall& call, ScriptObject& array) {
  bool inPlace = false;
  for (const ScriptValue element : call.args) {
    inPlace = false;
    array.ArrayPush(element, SlotFlags::None, &inPlace);
  }
  call.Return(inPlace ? static_cast<int32_t>(array.Elements().size()) : array.GetLength());
}

void ArrayConcat(NativeCall& call, const ScriptObject& array) {
  ScriptObject* result = call.player.NewArrayObject();
  if (!AppendElements(*result, array, 0, array.GetLength())) return;
  for (const ScriptValue argument : call.args) {
    const ScriptObject* part = argument.ObjectOrNull();
    if (!part || !part->Is(NativeKind::Array)) {
      result->ArrayPush(argument);
    } else if (!AppendElements(*result, *part, 0, part->GetLength())) {
      return;
    }
  }
  call.Return(result);
}

void ArrayShift(NativeCall& call, ScriptObject& array) {
  call.Return(array.GetIndexed(0));
  array.ArrayShiftElements(-1);
}

void ArrayUnshift(NativeCall& call, ScriptObject& array) {
  array.ArrayShiftElements(call.Count());
  for (int i = 0; i < call.Count(); ++i) array.ReplaceIndexed(i, call.Arg(i));
  call.Return(array.GetLength());
}

void ArraySlice(NativeCall& call, const ScriptObject& array) {
  const int32_t length = array.GetLength();
  const int32_t start = call.Given(0) ? call.Int(0) : 0;
  const SliceRange range(start, call.Given(1) ? call.Int(1) : length, length);
  ScriptObject* result = call.player.NewArrayObject();
  if (AppendElements(*result, array, range.start, range.end)) call.Return(result);
}

// A string's UTF-8 form. Where every unit is plain ASCII other than NUL, its units are that form, and the copy
// that Utf8 makes and keeps is not needed.
[[gnu::noinline]] void AppendUtf8(std::string& text, const ScriptString& string) {
  const size_t start = text.size();
  for (const char16_t unit : string.Units()) {
    if (unit == 0 || unit >= 0x80) {
      text.resize(start);
      text += string.Utf8();
      return;
    }
    text.push_back(static_cast<char>(unit));
  }
}

// The text that ValueToText gives an integer or a string of the current rules, written in place.
[[gnu::always_inline]] inline bool AppendedInPlace(Player& player, std::string& text, ScriptValue value) {
  if (value.IsInt()) {
    char digits[12];
    text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value.AsInt()).ptr);
    return true;
  }
  const ScriptString* string = value.StringOrNull();
  if (!string || string->HasOldRules()) return false;
  player.run.NoteWork(string->Length());
  AppendUtf8(text, *string);
  return true;
}

void ArrayJoin(NativeCall& call, const ScriptObject& array, std::string_view separator) {
  std::string text;
  for (int32_t i = 0, length = array.GetLength(); i < length; ++i) {
    if (i > 0) text += separator;
    const ScriptValue element = array.GetIndexed(i);
    if (!AppendedInPlace(call.player, text, element)) text += call.player.ValueToText(element);
    if (text.size() > ScriptString::kMaxLength) {
      return call.player.Warn(WarningLevel::Serious, Warning::StringTooLong, ScriptString::kMaxLength);
    }
    if (!call.player.ContinueNativeLoop()) return;
  }
  call.Return(text);
}

void ArraySplice(NativeCall& call, ScriptObject& array) {
  if (!call.Given(0) || (call.Has(1) && !call.Given(1))) return;
  const int32_t length = array.GetLength();
  const int32_t start = SliceRange(call.Int(0), length, length).start;
  const int32_t count = call.IntOr(1, INT32_MAX);
  if (count < 0) return;
  const SliceRange cut(start, int64_t{start} + count, length);

  ScriptObject* removed = call.player.NewArrayObject();
  ScriptObject* kept = call.player.NewArrayObject();
  if (!AppendElements(*removed, array, cut.start, cut.end) || !AppendElements(*kept, array, 0, cut.start))
    return;
  for (const ScriptValue item : call.ArgsFrom(2)) kept->ArrayPush(item);
  if (!AppendElements(*kept, array, cut.end, length)) return;
  array.SetArrayLength(0);
  if (AppendElements(array, *kept, 0, kept->GetLength())) call.Return(removed);
}

void ArrayReverse(NativeCall& call, ScriptObject& array) {
  for (int32_t low = 0, high = std::max(array.GetLength(), 0) - 1; low < high; ++low, --high) {
    const ScriptValue lowValue = array.GetIndexed(low);
    array.ReplaceIndexed(low, array.GetIndexed(high));
    const bool written = array.ReplaceIndexed(high, lowValue);
    if ((!written && array.IsFull()) || !call.player.ContinueNativeLoop()) return;
  }
  call.Return(&array);
}

void RunArrayMethod(NativeCall& call, ArrayMethod method, ScriptObject* array) {
  switch (method) {
    case ArrayMethod::Construct: return ArrayConstruct(call);
    case ArrayMethod::Push: return ArrayPushArguments(call, *array);
    case ArrayMethod::Pop: return call.Return(array->ArrayPop());
    case ArrayMethod::Concat: return ArrayConcat(call, *array);
    case ArrayMethod::Shift: return ArrayShift(call, *array);
    case ArrayMethod::Unshift: return ArrayUnshift(call, *array);
    case ArrayMethod::Slice: return ArraySlice(call, *array);
    case ArrayMethod::Join: return ArrayJoin(call, *array, call.Has(0) ? call.Text(0) : ",");
    case ArrayMethod::Splice: return ArraySplice(call, *array);
    case ArrayMethod::ToString: return ArrayJoin(call, *array, ",");
    case ArrayMethod::Sort: return ArraySort(call, *array);
    case ArrayMethod::Reverse: return ArrayReverse(call, *array);
    case ArrayMethod::SortOn: return ArraySortOn(call, *array);
  }
}

}  // namespace

void NativeArray(NativeCall& call) {
  const auto method = call.Method<ArrayMethod>();
  ScriptObject* array = call.This();
  if (!array && method != ArrayMethod::Construct) return;
  if (array && !MayVisitElements(call, method, *array)) return;
  const bool changesSharedData = array && array->IsPersistent() && ChangesArray(method);
  if (changesSharedData) SharedObject::MarkContainersDirty(*array);
  RunArrayMethod(call, method, array);
  // Elements that have moved are still part of the shared data.
  if (changesSharedData && method != ArrayMethod::Push && method != ArrayMethod::Pop && array->IsPersistent())
    ContainerLinks::Relink(*array);
}

}  // namespace lirra
