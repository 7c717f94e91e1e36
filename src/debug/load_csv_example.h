#pragma once

#include "engine/component.h"
#include "engine/routine.h"

#include <string>
#include <vector>

// A sample of the sheet loader: loads its sheets all at once and notes when every one has reported.
class LoadCsvExample : public Engine::Component
{
public:
    std::vector<std::string> csvEntries; // scene-set: sheet paths such as "General"
    bool csvLoaded = false;
    bool loadingFinished = false;

    int reportedCount() const { return reported; }

protected:
    void Start() override;

private:
    Engine::Routine WaitForEverySheet();
    void OnSheetLoaded() { ++reported; }

    int reported = 0;
};
