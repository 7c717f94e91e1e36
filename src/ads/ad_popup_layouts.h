#pragma once

// The ads' popups on the factory: the pre-video question and the ad placeholder (templates), the
// watch-for-coins offer, the ad denial and the ad reward (residents). Registered when the program starts;
// the boot scene calls it too, so the registration is linked into every program that builds the factory.
void RegisterAdPopupLayouts();
