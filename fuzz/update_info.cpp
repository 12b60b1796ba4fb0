// The update description from the server: parsed as the update check does,
// its names checked, and its version compared with the program's.
#include "FuzzSupport.h"

#include "core/internet/KxUpdateInfo.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const CString text = KxFromAnsi(in.ConsumeRemainingBytesAsString());
    CKxUpdateInfo info;
    if (info.Parse(text) && info.IsValid())
    {
        (void)CompareVersions(info.GetVersion(), "1.0.0.0");
        for (int kind : {0, 1})
        {
            const CKxUpdateDownloadInfo* block = info.GetDownloadInfo(kind);
            (void)PlainFileNameOfUrl(block->GetUrl());
            (void)IsPlainFileName(block->GetExecName());
        }
    }
    return 0;
}
