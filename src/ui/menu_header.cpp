/*
 * Shrinks the settings button from full size to nothing over kShrinkSeconds along the PopupRelease
 * curve; without the button or its rect transform nothing happens.
 */
#include "ui/menu_header.h"

#include "engine/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "ui/animation_curve_holder.h"

void MenuHeader::ShowOptionsMenu()
{
    auto* rect = settingsButton ? settingsButton->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    Engine::TweenValue(*this, 1.0f, 0.0f, kShrinkSeconds, [rect](float i_scale) { rect->localScale = {i_scale, i_scale, 1}; })
        .SetEase(AnimationCurveHolder::GetCurve(CurveTemplates::PopupRelease));
}
