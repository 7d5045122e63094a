/*
 * Loads the reader library, looks up its OpenPrevFile export, calls it once to fill the stream,
 * and unloads it on every path after a successful load, giving each stage's failure its own
 * outcome.
 */
#include "model/PrevReaderCall.h"

#include "platform/Library.h"

PrevReadOutcome ReadThroughPrevReader(const std::string& library, const char* nativePath, std::stringstream& out,
                                      std::string* loadError) {
    Library reader = Library::LoadBeside(library);
    if (!reader) {
        if (loadError) *loadError = reader.Error();
        return PrevReadOutcome::NotLoaded;
    }
    using OpenPrevFileFn = bool(const char*, const char*, std::stringstream*);
    OpenPrevFileFn* openPrev = reader.Function<OpenPrevFileFn>("OpenPrevFile");
    if (!openPrev) {
        reader.Free();
        return PrevReadOutcome::NoExport;
    }
    bool translated = false;
    try {
        translated = openPrev(nativePath, "data.in", &out);
    } catch (...) {
        // The exception object may live in the library's code: it is gone before the unload.
        translated = false;
    }
    // Unloads only once the call and any catch are done, since the library's code is in use until
    // then.
    reader.Free();
    return translated ? PrevReadOutcome::Translated : PrevReadOutcome::Failed;
}
