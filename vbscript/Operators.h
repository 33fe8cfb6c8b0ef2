// VBScript's operators on Values: arithmetic with type promotion and overflow, concatenation,
// comparison, the logical/bitwise operators with Null's three-valued rules, and Is.
#pragma once

#include "vbscript/Program.h"
#include "vbscript/Value.h"

namespace vbscript {

// a = a op b for every binary Op.
void binaryOp(Op op, Value& a, const Value& b);
// v = op v for Neg and Not.
void unaryOp(Op op, Value& v);
// The value of a condition (If, While): Null counts as False.
bool truth(const Value& v);
// Which operands of a comparison are numbers written in the script (a literal, or a constant that
// stands for one): a text compared with one is read as a number, with any other number as text.
inline constexpr unsigned kLeftLiteral = 1, kRightLiteral = 2;
// -1, 0, 1 for a < b, a = b, a > b; answers false when either side is Null.
bool compareValues(const Value& a, const Value& b, int& result, unsigned literals = 0);
// a = a op b for the comparison Ops (Null when either side is Null).
void compareOp(Op op, Value& a, const Value& b, unsigned literals);
// a + b with VBScript's promotion (also the For loop's step).
Value addValues(const Value& a, const Value& b);
// Whether two object values are the same object (Is).
bool sameObject(const Value& a, const Value& b);

} // namespace vbscript
