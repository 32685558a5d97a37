#pragma once
// Animator: plays named states, each an animation clip, on layers of the object it sits on.
//
// play(state, layer, normalizedTime) starts the state on the layer from that point of the clip,
// replacing whatever the layer played (playing the same state again restarts it). The pose at the
// start point is applied at once; the clip then advances by the scaled frame time in each update
// from the next frame on, so after k frames it stands at start + k * deltaTime. Layers apply in
// index order, a later one over an earlier. A looping clip wraps; a clip that does not loop stops on
// its last pose. An event whose time the clip passes (the start point included) calls
// invoke(function) on every component of the object that has that operation.
//
// Curves are bound to their nodes and components when a state starts; a node missing then is
// skipped for that run. Colour and alpha drive the first component of the node that is a
// ColorTarget (mesh renderers, 3D labels, UI images and texts); alpha falls back to an AlphaTarget
// (a canvas group); fill drives a FillTarget (a UI image). A disabled or inactive animator does nothing:
// play() is ignored (with a warning) and nothing advances. `defaultState`, when set, is played on layer 0
// each time the animator becomes live.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/frame_runner.h"
#include "engine/core/object.h"
#include "engine/world/animation_clip.h"

namespace engine {

template <class T>
class PropertySheet;

class Animator : public Component {
  public:
    static constexpr int kMaxLayers = 8;

    float speed = 1.0f;

    /// False (logged) when the state is unknown, the layer out of range or the animator not live.
    bool play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    /// The state the layer plays ("" when none) and where it stands, 0..1 of the clip.
    std::string_view currentState(int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    /// True while the layer plays a looping clip or has not reached the end of its clip.
    bool isPlaying(int layer = 0) const;

    /// What a colour, alpha or fill curve drives (see animator.cpp).
    enum class TargetKind : std::uint8_t { None, Color, Alpha, Fill };

    static void describe(PropertySheet<Animator>& s);

    Animator() = default;
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;
    ~Animator() override;

  protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    // What a frame's pose reads comes first: the cursor, the property and the node.
    struct Binding {
        ClipCursor cursor;  // where the curve was last read
        ClipProperty property = ClipProperty::Position;
        TargetKind kind = TargetKind::None;
        bool sameNode = false;  // drives the node of the binding before it
        Ref<SceneObject> node;
        const ClipCurve* curve = nullptr;
        Ref<Component> target;  // the colour or fill target, for those properties
        // The target's side that takes the value (the ColorTarget, AlphaTarget or FillTarget, as
        // `kind` says), found once when the state starts; used only while `target` finds the component.
        void* drives = nullptr;
    };
    // A short list kept in place, so that a frame's pose is read without a trip to the heap; longer
    // clips spill the rest.
    template <class T, std::size_t N>
    class InlineList {
      public:
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        void clear() {
            size_ = 0;
            more_.clear();
        }
        /// Appends a default item and returns it, to be filled in place.
        T& emplace() {
            T& slot = size_ < N ? (first_[size_] = T{}) : more_.emplace_back();
            ++size_;
            return slot;
        }
        /// Grows to n items (never shrinks).
        void grow(std::size_t n) {
            if (n > N && more_.size() < n - N) more_.resize(n - N);
            size_ = std::max(size_, n);
        }
        /// The items kept in place, then the rest: [first, first + n).
        T* inPlace() { return first_.data(); }
        static constexpr std::size_t inPlaceCapacity() { return N; }
        T* spilled() { return more_.data(); }
        T& operator[](std::size_t i) { return i < N ? first_[i] : more_[i - N]; }
        const T& operator[](std::size_t i) const { return i < N ? first_[i] : more_[i - N]; }
        T& back() { return (*this)[size_ - 1]; }

      private:
        std::size_t size_ = 0;  // first: it shares a cache line with what the owner keeps before the list
        std::array<T, N> first_{};
        std::vector<T> more_;
    };
    struct Layer {
        std::shared_ptr<const AnimationClip> clip;
        double time = 0;
        double length = 0;  // the clip's, kept beside the time a frame moves
        bool loop = false;
        bool wraps = false;  // loops over a length above 0: the time wraps at the end
        unsigned long long startFrame = 0;
        unsigned run = 0;  // bumped by every play(), so an event that restarts the layer is noticed
        bool active = false;
        bool finished = false;
        bool fromStart = false;  // the next advance includes events at the start point itself
        bool quiet = false;      // setting the pose runs no callback (transforms and plain fields only)
        bool plain = false;      // quiet, and the clip has no events: a frame only moves time and the pose
        InlineList<Binding, 4> bindings;
        std::string state;
    };
    // Layer 0 lives in a table shared by all animators, in slots that never move, so that the update
    // pass can run a walking animator's frame straight from there (walk()), in its place in creation
    // order, without a call into the component: a field of walking monsters is a walk over that
    // table. The other layers are the animator's own.
    struct Walk {
        const Animator* owner = nullptr;  // its speed
        Layer layer;
    };
    static Walk* takeWalk();
    static void giveWalk(Walk* walk);
    /// Walking animators' frames, run by the update pass in place of their update(): what update()
    /// does for a lone plain layer.
    static void walk(FrameStates walks);
    Layer& layerAt(std::size_t i) { return i == 0 ? walk_->layer : more_[i - 1]; }
    const Layer& layerAt(std::size_t i) const { return i == 0 ? walk_->layer : more_[i - 1]; }
    void stopWalking();

    void bind(Layer& layer);
    /// Sets a quiet layer's pose: nothing runs meanwhile, so the bindings stay put.
    [[gnu::always_inline]] inline static void pose(Layer& layer);
    [[gnu::always_inline]] inline static void pose(Binding* first, std::size_t count, float t,
                                                   SceneObject*& node);
    /// A plain layer's frame: time moves on by `dt` and the pose follows.
    [[gnu::always_inline]] inline static void step(Layer& layer, double dt);
    /// Where a plain layer's time stands `dt` later (it wraps or stops at the end).
    [[gnu::always_inline]] inline static double nextTime(Layer& layer, double dt);
    /// Sets the layer's pose; false when a callback restarted the layer meanwhile.
    bool apply(int index);
    /// False when it may have run a callback (a pose that can, or an event).
    bool advance(int index, double dt);
    /// Fires the events in (from, to] (or [from, to] when `inclusive`); false when an event changed
    /// the layer or switched the animator off.
    bool fire(int index, double from, double to, bool inclusive);

    std::size_t layerCount_ = 0;
    Walk* walk_ = nullptr;  // layer 0, from the first play() on
    bool walking_ = false;  // the update pass runs walk() for this animator
    std::vector<Layer> more_;

  public:
    std::map<std::string, std::shared_ptr<const AnimationClip>> states;
    std::string defaultState;
};

}  // namespace engine
