/*
 * On awakening, copies the template list into a map keyed by id, where the last entry of a
 * duplicated id wins, for GetCurve to search.
 */
#include "ui/animation_curve_holder.h"

void AnimationCurveHolder::OnAwake()
{
    for (const AnimationCurveTemplate& entry : templates) curves[entry.Type] = entry.Curve;
}

Engine::Ease AnimationCurveHolder::GetCurve(CurveTemplates i_id)
{
    if (!exists()) return Engine::Ease::Linear;
    const auto& curves = instance()->curves;
    const auto found = curves.find(i_id);
    return found == curves.end() ? Engine::Ease::Linear : found->second;
}
