#pragma once
// Engine-internal: Bullet's headers, quietened. GCC reports a maybe-uninitialized value inside
// Bullet's own inline box code once it is inlined into ours; the code is Bullet's, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop
