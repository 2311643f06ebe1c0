// The CUPS client library, loaded only when the spooler's CUPS mode first talks to the service.
#pragma once
#include <cups/cups.h>

#include <string>

namespace pc {

// The client library as the dynamic linker finds it. Programs do not link it: mapping it and
// the libraries it pulls in (TLS, Kerberos, service discovery) would cost every start.
inline constexpr const char* kCupsLibraryFile = "libcups.so.2";

// The functions the CUPS queue calls, resolved from the loaded library, typed as its headers
// declare them. Each member is named as the function it points to.
struct CupsLibrary {
  decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
  decltype(&::cupsLastError) cupsLastError = nullptr;
  decltype(&::ippErrorString) ippErrorString = nullptr;
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2 = nullptr;
  decltype(&::cupsSetServer) cupsSetServer = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::httpReconnect2) httpReconnect2 = nullptr;
  decltype(&::httpError) httpError = nullptr;
  decltype(&::httpAddrGetList) httpAddrGetList = nullptr;
  decltype(&::httpAddrFreeList) httpAddrFreeList = nullptr;
  decltype(&::httpAddrLength) httpAddrLength = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::httpGetActivity) httpGetActivity = nullptr;
  decltype(&::httpGetFd) httpGetFd = nullptr;
  decltype(&::httpAssembleURIf) httpAssembleURIf = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::cupsGetDefault2) cupsGetDefault2 = nullptr;
  decltype(&::ippNewRequest) ippNewRequest = nullptr;
  decltype(&::ippAddString) ippAddString = nullptr;
  decltype(&::ippDelete) ippDelete = nullptr;
  decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
  decltype(&::cupsGetJobs2) cupsGetJobs2 = nullptr;
  decltype(&::cupsFreeJobs) cupsFreeJobs = nullptr;
  decltype(&::cupsPrintFile2) cupsPrintFile2 = nullptr;
  decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
};

// Loads the library `file` (a name the dynamic linker looks up, or a path) and fills `lib` with
// its functions. The library stays loaded for the rest of the process, however often it is
// loaded: it and the libraries under it do not unload cleanly. False, with `why` naming the file
// and the loader's reason, when the file cannot be loaded or lacks one of the functions; `lib`
// is then left as it was.
bool LoadCupsLibrary(const std::string& file, CupsLibrary& lib, std::string& why);

}  // namespace pc
