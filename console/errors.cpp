// The run-time errors' numbers and texts, in one table.
#include "console/errors.h"

#include <array>

namespace {

// Turns a run-time error number into its text and into the exception that carries it. The report
// text and the exception's message come from the same table lookup, so they cannot disagree.
// ConRaise leaves by throwing, so nothing after a call to it runs.
struct ErrorText {
  int number;
  const char* text;
};

// The length is deduced from the entries, so a new error needs just its line here and its constant
// in the header. The search takes the first match: of two entries with one number, the later would
// never show.
constexpr std::array kErrors{
    ErrorText{err::kSyntaxError, "Syntax error"},
    ErrorText{err::kReturnWithoutGosub, "RETURN without GOSUB"},
    ErrorText{err::kOutOfData, "Out of DATA"},
    ErrorText{err::kIllegalFunctionCall, "Illegal function call"},
    ErrorText{err::kOverflow, "Overflow"},
    ErrorText{err::kOutOfMemory, "Out of memory"},
    ErrorText{err::kSubscriptOutOfRange, "Subscript out of range"},
    ErrorText{err::kDivisionByZero, "Division by zero"},
    ErrorText{err::kTypeMismatch, "Type mismatch"},
    ErrorText{err::kOutOfStringSpace, "Out of string space"},
    ErrorText{err::kNoResume, "No RESUME"},
    ErrorText{err::kResumeWithoutError, "RESUME without error"},
    ErrorText{err::kDeviceTimeout, "Device timeout"},
    ErrorText{err::kDeviceFault, "Device fault"},
    ErrorText{err::kOutOfPaper, "Out of paper"},
    ErrorText{err::kInternalError, "Internal error"},
    ErrorText{err::kBadFileNumber, "Bad file name or number"},
    ErrorText{err::kFileNotFound, "File not found"},
    ErrorText{err::kBadFileMode, "Bad file mode"},
    ErrorText{err::kFileAlreadyOpen, "File already open"},
    ErrorText{err::kDeviceIoError, "Device I/O error"},
    ErrorText{err::kFileAlreadyExists, "File already exists"},
    ErrorText{err::kDiskFull, "Disk full"},
    ErrorText{err::kInputPastEnd, "Input past end of file"},
    ErrorText{err::kBadFileName, "Bad file name"},
    ErrorText{err::kTooManyFiles, "Too many files"},
    ErrorText{err::kDeviceUnavailable, "Device unavailable"},
    ErrorText{err::kPermissionDenied, "Permission denied"},
    ErrorText{err::kDiskNotReady, "Disk not ready"},
    ErrorText{err::kPathFileAccessError, "Path/File access error"},
    ErrorText{err::kPathNotFound, "Path not found"},
};

// A number without an entry, such as 10, gets the fallback and not null, so callers build strings
// from the result unchecked. The pointers are to literals and stay valid.
const char* ErrorMessage(int n) {
  for (const ErrorText& e : kErrors)
    if (e.number == n) return e.text;
  return "Unprintable error";
}

}  // namespace

std::string ConErrorText(int number) { return ErrorMessage(number); }

// For 53, what() gives "Error 53: File not found"; number() spares a handler from parsing it.
ConError::ConError(int number)
    : std::runtime_error("Error " + std::to_string(number) + ": " + ErrorMessage(number)),
      number_(number) {}

void ConRaise(int number) { throw ConError(number); }
