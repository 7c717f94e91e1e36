#pragma once

#include "engine/component.h"

class PopupFactory;

// How often the piggy popup may open by itself: at most once per autoOpenIntervalSeconds of play,
// counted from the last moment a piggy popup was on screen. A popup that came back after every losing
// spin made a full piggy with short vouchers unplayable. Lives on the popup factory, so a machine switch
// does not start the count again.
class PiggyPopupPacer : public Engine::Component
{
public:
    static constexpr double autoOpenIntervalSeconds = 180;

    // Starts past the interval: the first full bar opens the popup at once.
    double sinceShown = autoOpenIntervalSeconds;

    bool MayOpenByItself() const { return sinceShown >= autoOpenIntervalSeconds; }
    void Shown() { sinceShown = 0; }
    void AddPlayTime(double i_seconds) { sinceShown += i_seconds; }

    // The factory's pacer, made the first time it is asked for; none without a factory.
    static PiggyPopupPacer* Of(PopupFactory* i_factory);
};
