#pragma once
// The umbrella header of game components: every engine header a component's file commonly needs (objects,
// components, refs, routines, scenes, time, random numbers, the log, the vector maths and input). It sits
// above the engine's folders because it gathers several of them; engine code itself includes what it uses.
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
