// Array's "sort" and "sortOn". The sort is an unstable quicksort, and content depends on the very order in
// which it leaves equal elements.
#pragma once

namespace lirra {

class ScriptObject;
struct NativeCall;

void ArraySort(NativeCall& call, ScriptObject& array);
void ArraySortOn(NativeCall& call, ScriptObject& array);

}  // namespace lirra
