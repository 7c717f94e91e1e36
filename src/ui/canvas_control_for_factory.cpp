/*
 * Keeps its object alive across scene loads and moves it behind its siblings in order after each
 * load, through a handle that tells whether it still exists.
 */
#include "ui/canvas_control_for_factory.h"

#include "engine/game_object.h"
#include "engine/runtime.h"

void CanvasControlForFactory::Awake()
{
    Engine::DontDestroyOnLoad(gameObject());
    Engine::Handle<Engine::GameObject> object(gameObject());
    listener = Engine::Runtime::Get().AddSceneLoadedListener([object](int) {
        if (object.exists()) object->SetAsLastSibling();
    });
}

void CanvasControlForFactory::OnDestroy()
{
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RemoveSceneLoadedListener(listener);
}
