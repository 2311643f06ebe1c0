// DOS error numbers and file attributes.
#pragma once
#include <cstdint>

namespace pc {

// DOS error numbers.
namespace doserr {
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidAccess = 12;
constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kDiskFull = 39;  // insufficient disk space
}  // namespace doserr

// DOS file attributes.
namespace dosattr {
constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10, kArchive = 0x20;
}  // namespace dosattr

}  // namespace pc
