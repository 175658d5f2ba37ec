#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/graph.h"
#include "engine/particles.h"
#include "engine/parts.h"
#include "platform/component.h"
#include "platform/registry.h"

namespace engine {

class World;

struct ComponentSlot {
  const platform::ComponentInfo* info = nullptr;
  std::unique_ptr<platform::Component> component;
  bool started = false;
};

// A scene object: a node of the scene tree with its parts and the app's components.
class Object final : public platform::SceneObject {
 public:
  Object(World& world, std::uint64_t id, std::string name);
  ~Object() override;

  const std::string& name() const override { return name_; }
  const std::string& tag() const override { return tag_; }
  bool activeSelf() const override { return active_; }
  bool activeInHierarchy() const override;
  void setActive(bool active) override;
  platform::Vector3 localPosition() const override { return position_; }
  void setLocalPosition(platform::Vector3 position) override { position_ = position; }
  platform::Vector3 localScale() const override { return scale_; }
  void setLocalScale(platform::Vector3 scale) override { scale_ = scale; }
  void destroy() override;
  void keepAcrossLoads() override { persistent_ = true; }

  platform::Text* text() const override { return text_.get(); }
  platform::Button* button() const override { return button_.get(); }
  platform::Slider* slider() const override { return slider_.get(); }
  platform::Toggle* toggle() const override { return toggle_.get(); }
  platform::Image* image() const override { return image_.get(); }
  platform::Animator* animator() const override { return animator_.get(); }
  platform::ParticleEmitter* particles() const override { return particles_.get(); }
  platform::AudioChannel* audio() const override { return audio_.get(); }
  platform::Graph* graph() const override { return graph_.get(); }
  std::vector<platform::Component*> allComponents() const override;

  std::uint64_t id() const { return id_; }
  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Object& addChild(std::unique_ptr<Object> child);
  std::unique_ptr<Object> detach(Object& child);
  std::string path() const;
  bool persistent() const { return persistent_; }
  // Destroyed, or below a destroyed object: gone for the app, though not yet freed.
  bool destroyed() const;
  bool markedDestroyed() const { return destroyed_; }

  void setTag(std::string tag) { tag_ = std::move(tag); }
  void setActiveFlag(bool active) { active_ = active; }  // while loading: no tasks to end yet

  // The rectangle the object occupies, in logical pixels, centred on its position.
  platform::Vector2 size;
  // Which control the keyboard's focus goes to when it has nowhere else, and which Escape
  // taps: the lowest rank above 0 first; 0 never.
  int focusRank = 0;
  int escapeRank = 0;
  // False for a control that only a pointer uses: the keyboard passes it by.
  bool keyboardStop = true;
  // In classroom mode its children's texts are drawn up to so many times larger (see Drawing).
  float classroomZoom = 1;

  TextPart* textPart() const { return text_.get(); }
  ButtonPart* buttonPart() const { return button_.get(); }
  SliderPart* sliderPart() const { return slider_.get(); }
  TogglePart* togglePart() const { return toggle_.get(); }
  ImagePart* imagePart() const { return image_.get(); }
  AnimatorPart* animatorPart() const { return animator_.get(); }
  ParticlePart* particlePart() const { return particles_.get(); }
  AudioPart* audioPart() const { return audio_.get(); }
  GraphPart* graphPart() const { return graph_.get(); }

  TextPart& addText();
  ButtonPart& addButton();
  SliderPart& addSlider();
  TogglePart& addToggle();
  ImagePart& addImage();
  AnimatorPart& addAnimator();
  ParticlePart& addParticles(std::uint32_t seed);
  AudioPart& addAudio();
  GraphPart& addGraph();

  std::vector<ComponentSlot>& components() { return components_; }
  const std::vector<ComponentSlot>& components() const { return components_; }
  platform::Component* component(std::string_view type) const;

 private:
  static void restartEffects(Object& object);

  World& world_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_;
  bool active_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;
  platform::Vector3 position_;
  platform::Vector3 scale_{1, 1, 1};
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;

  std::unique_ptr<TextPart> text_;
  std::unique_ptr<ButtonPart> button_;
  std::unique_ptr<SliderPart> slider_;
  std::unique_ptr<TogglePart> toggle_;
  std::unique_ptr<ImagePart> image_;
  std::unique_ptr<AnimatorPart> animator_;
  std::unique_ptr<ParticlePart> particles_;
  std::unique_ptr<AudioPart> audio_;
  std::unique_ptr<GraphPart> graph_;
  std::vector<ComponentSlot> components_;
};

}  // namespace engine
