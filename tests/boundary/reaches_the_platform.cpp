// Compiled with the components' include path: every header of the platform is there.
#include "platform/ads.h"
#include "platform/component.h"
#include "platform/coroutine.h"
#include "platform/float_text.h"
#include "platform/format.h"
#include "platform/geometry.h"
#include "platform/parts.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/task.h"
#include "platform/world.h"

int main() { return 0; }
