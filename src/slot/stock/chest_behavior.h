#pragma once

#include "engine/component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
class GameObject;
class Image;
class Label;
} // namespace Engine

namespace Vantor {

class CoinFountain;

// A chest button: a click squashes it, bounces it back and opens it, with its light pulsing, a coin
// fountain jumping from it and its coins on the label. Scale and place act on the object's own rect.
class ChestBehavior : public Engine::Component
{
public:
    // Scene-set; any may be missing.
    Engine::GameObject* closedPicture = nullptr;
    Engine::GameObject* openedPicture = nullptr;
    Engine::Image* light = nullptr;
    Engine::Label* coinsLabel = nullptr;
    CoinFountain* coinFountain = nullptr;
    bool move = false; // sinks a little as it bounces back
    int64_t Coins = 0;
    std::string coinsFormat = "# ### ### ### ###";
    // Once the opened picture shows, with the chest.
    std::function<void(ChestBehavior*)> onOpened;

    void Open();
    // Grows the chest from nothing to its size after i_delay seconds, then calls back.
    void ScaleOut(std::function<void()> i_callback, float i_delay);

    bool isOpening() const { return opening; }
    bool isOpened() const { return opened; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void BounceBack();
    void ShowOpened();
    void SetScale(float i_x, float i_y) const;

    bool opening = false;
    bool opened = false;
};

} // namespace Vantor
