// The .NET Framework classes scripts create through COM: System.Collections.ArrayList, SortedList,
// Stack, Queue, Hashtable, System.Text.StringBuilder and System.Random, with .NET's exceptions
// raised as the HRESULTs a COM caller sees (an index out of range is &H80131502).
#pragma once

#include "vbscript/Value.h"

namespace vbscript::objects {

Value CreateArrayList();
Value CreateSortedList();
Value CreateStack();
Value CreateQueue();
Value CreateHashtable();
Value CreateStringBuilder();
Value CreateRandom();

} // namespace vbscript::objects
