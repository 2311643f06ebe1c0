// Loading the CUPS client library on demand and resolving the functions the CUPS queue calls.
#include "platform/print/cups_library.h"

#include <dlfcn.h>

namespace pc {
namespace {

// One function of the library into its slot; false, with the loader's reason, when it lacks it.
template <typename F>
bool Resolve(void* handle, const char* name, F& slot, std::string& reason) {
  dlerror();
  void* sym = dlsym(handle, name);
  if (!sym) {
    const char* said = dlerror();
    reason = said ? said : std::string("no function ") + name;
    return false;
  }
  slot = reinterpret_cast<F>(sym);
  return true;
}

}  // namespace

bool LoadCupsLibrary(const std::string& file, CupsLibrary& lib, std::string& why) {
  const std::string failed = "print service: the CUPS client library " + file + " cannot be loaded: ";
  // Never closed: RTLD_NODELETE keeps it mapped anyway, and a second load only counts a
  // reference to the one already there.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* said = dlerror();
    why = failed + (said ? said : "unknown reason");
    return false;
  }
  CupsLibrary got;
  std::string reason;
#define PC_RESOLVE(name) Resolve(handle, #name, got.name, reason)
  const bool all = PC_RESOLVE(cupsLastErrorString) && PC_RESOLVE(cupsLastError) && PC_RESOLVE(ippErrorString) &&
                   PC_RESOLVE(cupsSetPasswordCB2) && PC_RESOLVE(cupsSetServer) && PC_RESOLVE(cupsServer) &&
                   PC_RESOLVE(cupsEncryption) && PC_RESOLVE(ippPort) && PC_RESOLVE(httpConnect2) &&
                   PC_RESOLVE(httpReconnect2) && PC_RESOLVE(httpError) && PC_RESOLVE(httpAddrGetList) &&
                   PC_RESOLVE(httpAddrFreeList) && PC_RESOLVE(httpAddrLength) && PC_RESOLVE(httpSetTimeout) &&
                   PC_RESOLVE(httpGetActivity) && PC_RESOLVE(httpGetFd) && PC_RESOLVE(httpAssembleURIf) &&
                   PC_RESOLVE(httpClose) && PC_RESOLVE(cupsGetDefault2) && PC_RESOLVE(ippNewRequest) &&
                   PC_RESOLVE(ippAddString) && PC_RESOLVE(ippDelete) && PC_RESOLVE(cupsDoRequest) &&
                   PC_RESOLVE(cupsGetJobs2) && PC_RESOLVE(cupsFreeJobs) && PC_RESOLVE(cupsPrintFile2) &&
                   PC_RESOLVE(cupsCancelJob2);
#undef PC_RESOLVE
  if (!all) {
    why = failed + reason;
    return false;
  }
  lib = got;
  return true;
}

}  // namespace pc
