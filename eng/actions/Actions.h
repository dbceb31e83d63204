#pragma once
// Every action and ease in one include.
#include "eng/actions/Action.h"
#include "eng/actions/ActionManager.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/Ease.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
