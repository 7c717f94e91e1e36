#pragma once

namespace Engine {
class GameObject;
}

namespace Vantor {

class WarningMessController;

// The slot screen's message window: a panel with a caption, a message and yes / no / close buttons over
// an overlay that dims the screen and takes every press meant for what lies below.
WarningMessController* BuildMessageWindow(Engine::GameObject* i_parent);

} // namespace Vantor
