// Every error the engine reports, in one table: run-time errors and compile errors with their
// numbers and standard texts. Everything raises through raise(), which throws ScriptError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vbscript {

// X(number, name, text)
#define VBSCRIPT_RUNTIME_ERRORS(X)                                                                           \
    X(5, InvalidCall, "Invalid procedure call or argument")                                                  \
    X(6, Overflow, "Overflow")                                                                               \
    X(7, OutOfMemory, "Out of memory")                                                                       \
    X(9, SubscriptOutOfRange, "Subscript out of range")                                                      \
    X(10, ArrayLocked, "This array is fixed or temporarily locked")                                          \
    X(11, DivisionByZero, "Division by zero")                                                                \
    X(13, TypeMismatch, "Type mismatch")                                                                     \
    X(14, OutOfStringSpace, "Out of string space")                                                           \
    X(17, CantPerformOperation, "Can't perform requested operation")                                         \
    X(18, Interrupted, "User interrupt occurred")                                                            \
    X(28, OutOfStack, "Out of stack space")                                                                  \
    X(35, UndefinedProcedure, "Sub or Function not defined")                                                 \
    X(48, DllLoadError, "Error in loading DLL")                                                              \
    X(51, InternalError, "Internal error")                                                                   \
    X(52, BadFileName, "Bad file name or number")                                                            \
    X(53, FileNotFound, "File not found")                                                                    \
    X(54, BadFileMode, "Bad file mode")                                                                      \
    X(55, FileAlreadyOpen, "File already open")                                                              \
    X(57, DeviceIoError, "Device I/O error")                                                                 \
    X(58, FileAlreadyExists, "File already exists")                                                          \
    X(61, DiskFull, "Disk full")                                                                             \
    X(62, InputPastEnd, "Input past end of file")                                                            \
    X(67, TooManyFiles, "Too many files")                                                                    \
    X(68, DeviceUnavailable, "Device unavailable")                                                           \
    X(70, PermissionDenied, "Permission denied")                                                             \
    X(71, DiskNotReady, "Disk not ready")                                                                    \
    X(74, RenameAcrossDrives, "Can't rename with different drive")                                           \
    X(75, PathFileAccess, "Path/File access error")                                                          \
    X(76, PathNotFound, "Path not found")                                                                    \
    X(91, ObjectNotSet, "Object variable not set")                                                           \
    X(92, ForNotInitialized, "For loop not initialized")                                                     \
    X(94, InvalidUseOfNull, "Invalid use of Null")                                                           \
    X(322, TempFileError, "Can't create necessary temporary file")                                           \
    X(424, ObjectRequired, "Object required")                                                                \
    X(429, CantCreateObject, "ActiveX component can't create object")                                        \
    X(430, NoAutomation, "Class doesn't support Automation")                                                 \
    X(432, AutomationNameNotFound, "File name or class name not found during Automation operation")          \
    X(438, NoSuchMember, "Object doesn't support this property or method")                                   \
    X(440, AutomationError, "Automation error")                                                              \
    X(445, ActionNotSupported, "Object doesn't support this action")                                         \
    X(446, NoNamedArguments, "Object doesn't support named arguments")                                       \
    X(447, LocaleNotSupported, "Object doesn't support current locale setting")                              \
    X(448, NamedArgumentNotFound, "Named argument not found")                                                \
    X(449, ArgumentNotOptional, "Argument not optional")                                                     \
    X(450, WrongArgumentCount, "Wrong number of arguments or invalid property assignment")                   \
    X(451, NotACollection, "Object not a collection")                                                        \
    X(453, DllFunctionNotFound, "Specified DLL function not found")                                          \
    X(455, CodeResourceLock, "Code resource lock error")                                                     \
    X(457, DuplicateKey, "This key is already associated with an element of this collection")                \
    X(458, UnsupportedAutomationType, "Variable uses an Automation type not supported in VBScript")          \
    X(462, RemoteServerUnavailable, "The remote server machine does not exist or is unavailable")            \
    X(481, InvalidPicture, "Invalid picture")                                                                \
    X(500, UndefinedVariable, "Variable is undefined")                                                       \
    X(501, IllegalAssignmentVar, "Illegal assignment")                                                       \
    X(502, NotSafeForScripting, "Object not safe for scripting")                                             \
    X(503, NotSafeForInitializing, "Object not safe for initializing")                                       \
    X(504, NotSafeForCreating, "Object not safe for creating")                                               \
    X(505, InvalidReference, "Invalid or unqualified reference")                                             \
    X(506, ClassNotDefined, "Class not defined")                                                             \
    X(507, ExceptionOccurred, "An exception occurred")                                                       \
    X(5008, IllegalAssignment, "Illegal assignment")                                                         \
    X(5017, RegExpSyntax, "Syntax error in regular expression")                                              \
    X(5018, RegExpQuantifier, "Unexpected quantifier")                                                       \
    X(5019, RegExpExpectedBracket, "Expected ']' in regular expression")                                     \
    X(5020, RegExpExpectedParen, "Expected ')' in regular expression")                                       \
    X(5021, RegExpInvalidRange, "Invalid range in character set")                                            \
    X(32811, ElementNotFound, "Element not found")                                                           \
    X(32812, DateNotInCalendar, "The specified date is not available in the current locale's calendar")

// The compile errors, kept as a list of their own so that Errors.cpp can mark its entries as
// compile errors without a flag on each line. The numbers run from 1001 to 1058 with gaps and do
// not overlap the run-time list. Keep it so when adding one: a repeated number would still build,
// but find() answers the first match, and the run-time list comes first. Names must be unique
// across both lists, because they become enumerators of one enum; hence CompileOutOfMemory beside
// OutOfMemory. Each line but the last needs its trailing backslash.
#define VBSCRIPT_COMPILE_ERRORS(X)                                                                           \
    X(1001, CompileOutOfMemory, "Out of memory")                                                             \
    X(1002, SyntaxError, "Syntax error")                                                                     \
    X(1003, ExpectedColon, "Expected ':'")                                                                   \
    X(1005, ExpectedLParen, "Expected '('")                                                                  \
    X(1006, ExpectedRParen, "Expected ')'")                                                                  \
    X(1007, ExpectedRBracket, "Expected ']'")                                                                \
    X(1010, ExpectedIdentifier, "Expected identifier")                                                       \
    X(1011, ExpectedEquals, "Expected '='")                                                                  \
    X(1012, ExpectedIf, "Expected 'If'")                                                                     \
    X(1013, ExpectedTo, "Expected 'To'")                                                                     \
    X(1014, ExpectedEnd, "Expected 'End'")                                                                   \
    X(1015, ExpectedFunction, "Expected 'Function'")                                                         \
    X(1016, ExpectedSub, "Expected 'Sub'")                                                                   \
    X(1017, ExpectedThen, "Expected 'Then'")                                                                 \
    X(1018, ExpectedWend, "Expected 'Wend'")                                                                 \
    X(1019, ExpectedLoop, "Expected 'Loop'")                                                                 \
    X(1020, ExpectedNext, "Expected 'Next'")                                                                 \
    X(1021, ExpectedCase, "Expected 'Case'")                                                                 \
    X(1022, ExpectedSelect, "Expected 'Select'")                                                             \
    X(1023, ExpectedExpression, "Expected expression")                                                       \
    X(1024, ExpectedStatement, "Expected statement")                                                         \
    X(1025, ExpectedEndOfStatement, "Expected end of statement")                                             \
    X(1026, ExpectedIntegerConstant, "Expected integer constant")                                            \
    X(1027, ExpectedWhileUntil, "Expected 'While' or 'Until'")                                               \
    X(1028, ExpectedWhileUntilEnd, "Expected 'While', 'Until' or end of statement")                          \
    X(1029, ExpectedWith, "Expected 'With'")                                                                 \
    X(1030, IdentifierTooLong, "Identifier too long")                                                        \
    X(1031, InvalidNumber, "Invalid number")                                                                 \
    X(1032, InvalidCharacter, "Invalid character")                                                           \
    X(1033, UnterminatedString, "Unterminated string constant")                                              \
    X(1034, UnterminatedComment, "Unterminated comment")                                                     \
    X(1037, InvalidMe, "Invalid use of 'Me' keyword")                                                        \
    X(1038, LoopWithoutDo, "'loop' without 'do'")                                                            \
    X(1039, InvalidExit, "Invalid 'exit' statement")                                                         \
    X(1040, InvalidForVariable, "Invalid 'for' loop control variable")                                       \
    X(1041, NameRedefined, "Name redefined")                                                                 \
    X(1042, MustBeFirstStatement, "Must be first statement on the line")                                     \
    X(1043, AssignToNonByVal, "Cannot assign to non-ByVal argument")                                         \
    X(1044, ParenthesesOnSubCall, "Cannot use parentheses when calling a Sub")                               \
    X(1045, ExpectedLiteral, "Expected literal constant")                                                    \
    X(1046, ExpectedIn, "Expected 'In'")                                                                     \
    X(1047, ExpectedClass, "Expected 'Class'")                                                               \
    X(1048, MustBeInsideClass, "Must be defined inside a Class")                                             \
    X(1049, ExpectedLetSetGet, "Expected Let or Set or Get in property declaration")                         \
    X(1050, ExpectedProperty, "Expected 'Property'")                                                         \
    X(1051, InconsistentPropertyArgs,                                                                        \
      "Number of arguments must be consistent across the Get, Let and Set of a property")                    \
    X(1052, MultipleDefaults, "Cannot have multiple default property/method in a Class")                     \
    X(1053, InitTerminateArgs, "Class initialize or terminate do not have arguments")                        \
    X(1054, PropertyNeedsArgument, "Property set or let must have at least one argument")                    \
    X(1055, UnexpectedNext, "Unexpected 'Next'")                                                             \
    X(1056, DefaultPlacement, "'Default' can be specified only on 'Property' or 'Function' or 'Sub'")        \
    X(1057, DefaultMustBePublic, "A 'Default' member must also be 'Public'")                                 \
    X(1058, DefaultOnlyPropertyGet, "'Default' can only be given to a Property Get")

// Each enumerator's value is the script-visible number, so converting to int32_t is all raise
// needs: Error::TypeMismatch is 13. The conversion must be written out, as a scoped enum does not
// turn into an integer by itself. Renumbering an entry in a list therefore changes what scripts
// see in Err.Number.
enum class Error : int32_t {
// Keeps name and number and drops the text. The comma after each entry lets the two lists follow
// each other without a separator, and the macro is undefined right after use so that it does not
// leak into files including this header.
#define VBSCRIPT_ERROR_ENUM(number, name, text) name = number,
    // Taking the enumerators from the same lists as the text table means an error cannot have a
    // name without a text. Adding a line to either list is enough to make the error usable with
    // raise.
    VBSCRIPT_RUNTIME_ERRORS(VBSCRIPT_ERROR_ENUM) VBSCRIPT_COMPILE_ERRORS(VBSCRIPT_ERROR_ENUM)
#undef VBSCRIPT_ERROR_ENUM
};

// The standard text of an error number; empty for a number not in the table.
std::u16string_view errorText(int32_t number);
// Lets callers pass the named error directly; without this overload errorText(Error::Overflow)
// would not compile, since Error has no implicit conversion to int32_t. It goes through the same
// table lookup, and because each enumerator comes from the lists, it finds an entry for each of
// them.
inline std::u16string_view errorText(Error e) {
    return errorText(static_cast<int32_t>(e));
}
// True for a number in the compile list, such as 1002; false for run-time errors and for numbers
// the table does not know. It judges the number only. A script can raise 1002 while it runs, so
// code that must know whether compilation failed also compares the source with kCompileSource, as
// the engine's Runner does.
bool isCompileError(int32_t number);
// The VBScript error an HRESULT stands for (E_OUTOFMEMORY is 7, 0x800A000D is 13); 0 when none does.
int32_t errorFromHResult(uint32_t hr);

// Sources as Err.Source and the host report them: the texts scripts compare Err.Source against.
inline constexpr std::u16string_view kRuntimeSource = u"Microsoft VBScript runtime error";
// More than a display text: Runner compares an error's source with it to set ErrorInfo::compile,
// so an error made with a different spelling would be reported as a run-time one. Being a view, it
// has to be turned into a std::u16string where a ScriptError takes ownership of its source.
inline constexpr std::u16string_view kCompileSource = u"Microsoft VBScript compilation error";

// A script error on its way out. line and column are 1-based; 0 while not yet known (the VM fills
// them in from the failing instruction). The description is the bare message Err.Description
// holds; detail (a name, usually) is shown only in what reaches the host, as "message: 'detail'".
class ScriptError : public std::runtime_error {
public:
    // Stores just what it is given: an empty description or source stays empty, because the
    // standard texts are filled in by the raise functions. Throwing through raise is therefore
    // what keeps errors complete. The strings are taken by value and moved, so a caller that
    // passes temporaries or moves its own causes no copy. Detail, position and help fields start
    // out empty or 0 and are set on the object afterwards.
    ScriptError(int32_t number, std::u16string description, std::u16string source);
    // A plain integer rather than an Error, because scripts may raise numbers that no enumerator
    // has.
    int32_t number;
    // Must not have the detail joined to it: reported() adds the detail itself, and the detail
    // would then appear twice for the host and also show up in Err.Description.
    std::u16string description;
    // Together with the number it tells a compile error from a run-time one. Runner compares it
    // before moving it into the ErrorInfo, so it is no longer usable once the error has been
    // converted for the host.
    std::u16string source;
    // Empty means there is none, and reported() then gives the description alone. The raise form
    // with a detail sets it after construction, as the constructor has no parameter for it. For an
    // undefined procedure it is the name looked up, for CreateObject the ProgID that was not
    // found.
    std::u16string detail;
    std::u16string helpFile; // what Err.Raise was given; the engine's own errors have none
    int32_t helpContext = 0;
    // Neither the constructor nor raise knows a position, so an error leaves raise with 0 here.
    // Runner copies line and column into the ErrorInfo as they stand, so a 0 that nobody replaces
    // reaches the host as "not known".
    int line = 0;
    int column = 0;
    // The source line the error points at, empty until it is filled in after the raise. Runner
    // moves it into ErrorInfo::text rather than copying it, because the error may be about memory
    // running out.
    std::u16string lineText;
    // The description as the host reports it, with the detail.
    std::u16string reported() const;
};

// The one raise path. The first form uses the standard text of the number.
[[noreturn]] void raise(Error e);
// A standard error with a detail for the host's report, as in "Type mismatch: 'name'".
[[noreturn]] void raise(Error e, std::u16string_view detail);
// For a number and texts chosen at run time. An empty description or source is replaced by the
// standard one for the number, so leaving both out of raise(13, u"") gives "Type mismatch" with
// the run-time source. A number outside the table keeps its empty description. The [[noreturn]] on
// these forms matters to callers: a function with a result, such as fnCreateObject, may end in
// raise without a return statement.
[[noreturn]] void raise(int32_t number, std::u16string description, std::u16string source = {});

} // namespace vbscript
