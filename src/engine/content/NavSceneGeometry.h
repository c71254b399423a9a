#pragma once
// The navigation's geometry, read from the scene's shapes: the solid, switched-on box colliders of
// the objects marked by a NavMeshModifier (its own, or an ancestor's that applies to children), and
// the drawn box or plane of an object that carries its own modifier and counts no collider (ground is
// often only a plane). A drawn piece inside a marked group without a collider of its own is
// decoration that nothing bumps into (a roof, a cabin): it gives no geometry, and moving it costs no
// build. Anything that moves with a NavMeshAgent or a Rigidbody (on itself or an ancestor) is left out.
//
// Every scene the loader makes carries it (and the test fixture's scenes).

namespace holdout {

class Scene;

void provideNavGeometry(Scene& scene);

}  // namespace holdout
