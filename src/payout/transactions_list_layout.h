#pragma once

#include "engine/math.h"

namespace Engine {
class RectTransform;
}
class DebugTransactions;

// The payout list inside the transactions popup's panel: a scrolling column of rows under the title and
// the empty-list label. i_top is the list's distance from the panel's top edge.
DebugTransactions* BuildTransactionsList(Engine::RectTransform* i_panel, float i_top);
