// Run-time errors: their numbers, their texts, and the exception that carries one.
#pragma once
#include <stdexcept>
#include <string>

// Run-time error numbers (console/errors.cpp holds the text of each).
namespace err {
constexpr int kSyntaxError = 2;
constexpr int kReturnWithoutGosub = 3;
constexpr int kOutOfData = 4;
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kDivisionByZero = 11;
constexpr int kTypeMismatch = 13;
constexpr int kOutOfStringSpace = 14;
constexpr int kNoResume = 19;
constexpr int kResumeWithoutError = 20;
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kInternalError = 51;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIoError = 57;
constexpr int kFileAlreadyExists = 58;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
}  // namespace err

// A numbered run-time error of the console layer.
class ConError : public std::runtime_error {
 public:
  explicit ConError(int number);
  int number() const { return number_; }

 private:
  int number_;
};

[[noreturn]] void ConRaise(int number);
// The message of a run-time error, as the unhandled-error report shows it ("Unprintable error"
// for a number without one).
std::string ConErrorText(int number);
