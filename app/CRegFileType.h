// The per-user file association of ".kvan" documents (placeholder). Start-up creates one for
// each start and runs Register before any window shows; the association's own change writes the
// shared-mime-info type and the desktop entry here. Until then Register writes nothing.
#pragma once

class CRegFileType {
public:
    // Failures are not reported: start-up goes on without the association.
    void Register() {}
};
