/*
 * Registers the engine's component classes with a TypeRegistry, so that a type name written in a
 * scene file can be turned into a new component. The single function makes one add call per class,
 * grouped by the engine folder the class belongs to. The scene loader looks a component's "type"
 * up in the runtime's registry, so these calls have to run before a scene is loaded.
 */
#include "engine/content/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/MusicSwitch.h"
#include "engine/audio/SoundLoop.h"
#include "engine/audio/SoundOnButton.h"
#include "engine/audio/SoundOnChange.h"
#include "engine/audio/SoundOnEffect.h"
#include "engine/audio/SoundOnEnable.h"
#include "engine/audio/SoundOnEvent.h"
#include "engine/audio/SoundOnState.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Figure.h"
#include "engine/render/KeepInView.h"
#include "engine/render/Light.h"
#include "engine/render/LitWindows.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/Sky.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace holdout {

// A new component class needs two edits here: its header in the includes and an add line in its
// group. With the add line missing the program still builds, but a scene that names the class is
// refused with "unknown component type".
void addEngineTypes(TypeRegistry& types) {
    // anim
    types.add<Animator>();

    // audio
    types.add<MusicSwitch>();
    types.add<SoundLoop>();
    types.add<SoundOnButton>();
    types.add<SoundOnChange>();
    types.add<SoundOnEffect>();
    types.add<SoundOnEnable>();
    types.add<SoundOnEvent>();
    types.add<SoundOnState>();

    // fx
    types.add<ParticleEffect>();

    // nav
    types.add<NavMeshAgent>();
    types.add<NavMeshModifier>();
    types.add<NavMeshSurface>();

    // physics
    types.add<BoxCollider>();
    types.add<CapsuleCollider>();
    types.add<Rigidbody>();
    types.add<SphereCollider>();

    // render
    types.add<Camera>();
    types.add<CameraShake>();
    types.add<KeepInView>();
    types.add<Figure>();
    types.add<Light>();
    types.add<LitWindows>();
    types.add<MeshRenderer>();
    types.add<PointLight>();
    types.add<Sky>();

    // ui
    types.add<Anchor>();
    types.add<Button>();
    types.add<Canvas>();
    types.add<Icon>();
    types.add<Image>();
    types.add<LineRenderer>();
    types.add<Slider>();
    types.add<Text>();
}

}  // namespace holdout
