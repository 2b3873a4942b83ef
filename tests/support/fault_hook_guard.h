// Installs a file fault hook for the lifetime of a scope and always removes it again, so that a failing
// test cannot leave faults behind for the next one.
#pragma once

#include "framework/file.h"

#include <string>
#include <utility>
#include <vector>

class FaultHookGuard {
public:
    FaultHookGuard() = default;
    explicit FaultHookGuard(FileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
    ~FaultHookGuard() { SetFileFaultHook({}); }
    FaultHookGuard(const FaultHookGuard&) = delete;
    FaultHookGuard& operator=(const FaultHookGuard&) = delete;

    void Set(FileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
};

// True when path names the file called name (the whole path or its last component).
inline bool NamesFile(const std::string& path, const std::string& name)
{
    return path == name || (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                            path[path.size() - name.size() - 1] == '/');
}
