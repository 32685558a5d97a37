#include "engine/world/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/world/animation_target.h"

namespace engine {

namespace {
// What a colour, alpha or fill curve drives on its node: the first component that can take it; an
// alpha curve on a node with nothing coloured drives the first component that takes an alpha alone.
Component* findTarget(SceneObject& node, ClipProperty p, Animator::TargetKind& kind) {
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component& c = node.component(i);
        if (c.destroyed()) continue;
        if (p == ClipProperty::Fill) {
            if (dynamic_cast<FillTarget*>(&c)) return kind = Animator::TargetKind::Fill, &c;
        } else if (dynamic_cast<ColorTarget*>(&c)) {
            return kind = Animator::TargetKind::Color, &c;
        }
    }
    if (p == ClipProperty::Alpha)
        for (std::size_t i = 0; i < node.componentCount(); ++i) {
            Component& c = node.component(i);
            if (!c.destroyed() && dynamic_cast<AlphaTarget*>(&c))
                return kind = Animator::TargetKind::Alpha, &c;
        }
    return nullptr;
}
}  // namespace

bool Animator::play(std::string_view state, int layerIndex, float normalizedTime) {
    if (!isActiveAndEnabled()) {
        log::warn("Animator on {}: not active, state \"{}\" not played", object().name(), state);
        return false;
    }
    if (layerIndex < 0 || layerIndex >= kMaxLayers) {
        log::warn("Animator on {}: no layer {} (0 to {})", object().name(), layerIndex, kMaxLayers - 1);
        return false;
    }
    // A linear look-up by view: a handful of states, and no key string to build.
    auto found = states.begin();
    while (found != states.end() && found->first != state) ++found;
    if (found == states.end()) {
        log::warn("Animator on {}: no state \"{}\"", object().name(), state);
        return false;
    }
    if (!found->second) {
        log::warn("Animator on {}: state \"{}\" has no clip (missing or broken asset)", object().name(),
                  state);
        return false;
    }
    stopWalking();
    if (!walk_) walk_ = takeWalk(), walk_->owner = this;
    if (layerCount_ <= static_cast<std::size_t>(layerIndex)) {
        layerCount_ = static_cast<std::size_t>(layerIndex) + 1;
        if (more_.size() < layerCount_ - 1) more_.resize(layerCount_ - 1);
    }
    Layer& layer = layerAt(static_cast<std::size_t>(layerIndex));
    if (layer.state != state) layer.state.assign(state);
    layer.clip = found->second;
    layer.length = layer.clip->length;
    layer.loop = layer.clip->loop;
    const double length = layer.length;
    layer.wraps = layer.loop && !(length <= 0);
    double t = std::isfinite(normalizedTime) ? normalizedTime * length : 0.0;
    if (layer.clip->loop && length > 0)
        t = std::fmod(std::max(t, 0.0), length);
    else
        t = std::clamp(t, 0.0, length);
    layer.time = t;
    layer.startFrame = engine::time().frameCount;
    ++layer.run;
    layer.active = true;
    layer.finished = false;
    layer.fromStart = true;
    bind(layer);
    apply(layerIndex);
    return true;
}

void Animator::bind(Layer& layer) {
    layer.bindings.clear();
    layer.quiet = true;
    for (const ClipCurve& curve : layer.clip->curves) {
        SceneObject* node = curve.path.empty() ? &object() : object().find(curve.path);
        if (!node) continue;
        TargetKind kind = TargetKind::None;
        Component* target = nullptr;
        const bool needsTarget = curve.property == ClipProperty::Color ||
                                 curve.property == ClipProperty::Alpha ||
                                 curve.property == ClipProperty::Fill;
        if (needsTarget && !(target = findTarget(*node, curve.property, kind))) continue;
        // Switching a node on or off runs its callbacks; transforms and animation targets are plain
        // writes (see animation_target.h).
        if (curve.property == ClipProperty::Active) layer.quiet = false;
        const bool sameNode = !layer.bindings.empty() && layer.bindings.back().node.id() == node->objectId();
        Binding& b = layer.bindings.emplace();
        b.curve = &curve;
        b.node = node;
        b.target = target;
        b.property = curve.property;
        b.kind = kind;
        b.sameNode = sameNode;
        if (kind == TargetKind::Color)
            b.drives = dynamic_cast<ColorTarget*>(target);
        else if (kind == TargetKind::Alpha)
            b.drives = dynamic_cast<AlphaTarget*>(target);
        else if (kind == TargetKind::Fill)
            b.drives = dynamic_cast<FillTarget*>(target);
    }
    layer.plain = layer.quiet && layer.clip->events.empty();
}

namespace {
// Sets one value of a pose. A colour, alpha or fill lands only while the component is still there.
[[gnu::always_inline]] inline void setValue(SceneObject& node, ClipProperty property, Component* target,
                                            Animator::TargetKind kind, void* drives, const glm::vec4& v) {
    switch (property) {
        case ClipProperty::Position:
            node.setLocalPosition(glm::vec3(v));
            break;
        case ClipProperty::Rotation:
            node.setLocalEulerAngles(glm::vec3(v));
            break;
        case ClipProperty::Scale:
            node.setLocalScale(glm::vec3(v));
            break;
        case ClipProperty::Active:
            node.setActive(v.x >= 0.5f);
            break;
        case ClipProperty::Color:
            if (target) static_cast<ColorTarget*>(drives)->setAnimatedColor(Color{v.x, v.y, v.z, v.w});
            break;
        case ClipProperty::Alpha:
            if (!target) break;
            if (kind == Animator::TargetKind::Alpha) {
                static_cast<AlphaTarget*>(drives)->setAnimatedAlpha(v.x);
            } else {
                auto* color = static_cast<ColorTarget*>(drives);
                color->setAnimatedColor(color->animatedColor().withAlpha(v.x));
            }
            break;
        case ClipProperty::Fill:
            if (target) static_cast<FillTarget*>(drives)->setAnimatedFill(v.x);
            break;
    }
}
}  // namespace

void Animator::pose(Layer& layer) {
    const float t = static_cast<float>(layer.time);
    // Nothing here can call out, so the bindings stay put and a node looked up once serves the
    // bindings after it that drive it too.
    SceneObject* node = nullptr;
    const std::size_t count = layer.bindings.size();
    if (count <= layer.bindings.inPlaceCapacity()) [[likely]] {
        pose(layer.bindings.inPlace(), count, t, node);
        return;
    }
    pose(layer.bindings.inPlace(), layer.bindings.inPlaceCapacity(), t, node);
    pose(layer.bindings.spilled(), count - layer.bindings.inPlaceCapacity(), t, node);
}

void Animator::pose(Binding* first, std::size_t count, float t, SceneObject*& node) {
    for (Binding* b = first; b != first + count; ++b) {
        if (!b->sameNode) node = b->node.get();
        if (!node) continue;
        // Transforms take the sampled lanes as they are.
        const lanes::Lanes v = b->curve->evaluateLanes(t, b->cursor);
        switch (b->property) {
            case ClipProperty::Position:
                node->poseLocalPosition(v);
                break;
            case ClipProperty::Rotation:
                node->poseLocalEulerAngles(v);
                break;
            case ClipProperty::Scale:
                node->poseLocalScale(v);
                break;
            default:
                setValue(*node, b->property, b->kind == TargetKind::None ? nullptr : b->target.get(), b->kind,
                         b->drives, lanes::vec4(v));
        }
    }
}

double Animator::nextTime(Layer& layer, double dt) {
    // What advance() does with the time of a layer with no events and a pose that calls nothing.
    const double length = layer.length;
    const double to = layer.time + dt;
    if (layer.wraps) {
        if (to < length && to >= 0) [[likely]]
            return to;
        // Past the end by less than a round (every frame that wraps): the remainder is the plain
        // difference, exact as fmod's is (the two are within a factor of two of each other).
        return to >= length && to < 2 * length ? to - length : std::fmod(to, length);
    }
    if (!(to >= length)) return to;
    layer.finished = true;
    return length;
}

void Animator::step(Layer& layer, double dt) {
    layer.fromStart = false;
    layer.time = nextTime(layer, dt);
    pose(layer);
}

bool Animator::apply(int index) {
    Layer& layer = layerAt(static_cast<std::size_t>(index));
    if (layer.quiet) {
        pose(layer);
        return true;
    }
    const float t = static_cast<float>(layer.time);
    // Setting a pose can run callbacks (a child switched on runs its onEnable), and one of them may
    // play a state here again: walk by index, keep the clip alive, and stop once
    // the layer was restarted.
    const unsigned run = layer.run;
    const std::shared_ptr<const AnimationClip> clip = layer.clip;
    for (std::size_t i = 0; i < layerAt(static_cast<std::size_t>(index)).bindings.size(); ++i) {
        // Everything the binding gives is read before the value is set: the binding may be gone
        // after that, the curve lives on in the clip held above.
        Binding& b = layerAt(static_cast<std::size_t>(index)).bindings[i];
        SceneObject* node = b.node.get();
        if (!node) continue;
        const TargetKind kind = b.kind;
        Component* target = kind == TargetKind::None ? nullptr : b.target.get();
        void* const drives = b.drives;
        const ClipProperty property = b.property;
        const glm::vec4 v = b.curve->evaluate(t, b.cursor);
        setValue(*node, property, target, kind, drives, v);
        if (layerAt(static_cast<std::size_t>(index)).run != run) return false;
    }
    return true;
}

bool Animator::fire(int index, double from, double to, bool inclusive) {
    if (layerAt(static_cast<std::size_t>(index)).clip->events.empty()) return true;
    const unsigned run = layerAt(static_cast<std::size_t>(index)).run;
    // Events may restart this layer (run changes) or switch us off; the clip is kept alive by the
    // local copy of its pointer while its events are walked.
    const std::shared_ptr<const AnimationClip> clip = layerAt(static_cast<std::size_t>(index)).clip;
    for (const ClipEvent& e : clip->events) {
        const bool inside = inclusive ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!inside) continue;
        SceneObject& o = object();
        bool handled = false;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component& c = o.component(i);
            if (c.destroyed() || !c.hasOperation(e.function)) continue;
            handled = true;
            c.invoke(e.function);
        }
        if (!handled)
            log::warn("Animator on {}: event \"{}\" of {} has no receiver", o.name(), e.function, clip->name);
        if (!isActiveAndEnabled() || layerAt(static_cast<std::size_t>(index)).run != run) return false;
    }
    return true;
}

bool Animator::advance(int index, double dt) {
    Layer* layer = &layerAt(static_cast<std::size_t>(index));
    const bool quiet = layer->quiet && layer->clip->events.empty();
    const double length = layer->clip->length;
    const double from = layer->time;
    const bool inclusive = layer->fromStart;
    layer->fromStart = false;
    double to = from + dt;
    if (!layer->clip->loop || length <= 0) {
        if (to >= length) {
            to = length;
            layer->finished = true;
        }
        layer->time = to;
        if (apply(index)) fire(index, from, to, inclusive);
        return quiet;
    }
    // Looping: pose at the wrapped time, then events up to the end and from the top again.
    const double wrapped = to >= 0 && to < length ? to : std::fmod(to, length);
    layer->time = wrapped;
    if (!apply(index)) return false;
    if (to < length) {
        fire(index, from, to, inclusive);
        return quiet;
    }
    if (!fire(index, from, length, inclusive)) return false;
    // A very long step covers whole loops; their events fire once per step, not once per loop.
    fire(index, 0.0, to - length >= length ? length : wrapped, true);
    return quiet;
}

void Animator::update() {
    const Time& now = engine::time();
    const auto frame = now.frameCount;
    const double dt = static_cast<double>(now.deltaTime) * (speed > 0 ? speed : 0.0f);
    for (std::size_t i = 0; i < layerCount_; ++i) {
        Layer& layer = layerAt(i);
        if (!layer.active || layer.finished || layer.startFrame == frame) continue;
        if (layer.plain) {
            step(layer, dt);
            continue;
        }
        if (!advance(static_cast<int>(i), dt) && !isActiveAndEnabled()) return;
    }
    // A lone plain layer: from the next frame on the pass runs it from the table (play() and
    // switching the animator off bring it back here).
    if (layerCount_ == 1 && walk_->layer.active && walk_->layer.plain) {
        object().scene().runFrameFrom(*this, &Animator::walk, walk_);
        walking_ = true;
    }
}

void Animator::walk(FrameStates walks) {
    const Time& now = engine::time();
    const auto frame = now.frameCount;
    const double delta = static_cast<double>(now.deltaTime);
    for (std::size_t i = 0; i < walks.count; ++i) {
        Walk& w = *static_cast<Walk*>(walks[i]);
        Layer& layer = w.layer;
        // A walking layer is active and plain: play() and switching off end the walk before either
        // can change. A plain layer fires no events, so the start-point mark (fromStart) means
        // nothing to it and stays as it is.
        if (layer.finished || layer.startFrame == frame) continue;
        const float speed = w.owner->speed;
        layer.time = nextTime(layer, delta * (speed > 0 ? speed : 0.0f));
        pose(layer);
    }
}

void Animator::stopWalking() {
    if (!walking_) return;
    walking_ = false;
    object().scene().stopFrameRunner(*this);
}

void Animator::onEnable() {
    if (!defaultState.empty()) play(defaultState, 0, 0);
}

void Animator::onDisable() {
    walking_ = false;  // the pass forgets the runner with the entry
}

namespace {
// Slots for the walks, in chunks that never move; a freed slot is handed out again first. It lives
// as long as the program, so an animator freed late (a static engine) still gives its slot back.
// Chunks are large, so that they are made with the animators that need them, when the home screen
// is built and when a match's pools are filled in its preparation, not when a wave comes.
class WalkTable {
  public:
    template <class W>
    W* take() {
        if (free_.empty()) {
            auto* chunk = new W[kChunk];
            chunks_.push_back(chunk);
            for (std::size_t i = kChunk; i-- > 0;) free_.push_back(&chunk[i]);
        }
        void* w = free_.back();
        free_.pop_back();
        return static_cast<W*>(w);
    }
    void give(void* w) { free_.push_back(w); }

  private:
    static constexpr std::size_t kChunk = 256;
    std::vector<void*> chunks_;
    std::vector<void*> free_;
};
WalkTable& walkTable() {
    static auto* table = new WalkTable;
    return *table;
}
}  // namespace

Animator::Walk* Animator::takeWalk() {
    return walkTable().take<Walk>();
}

void Animator::giveWalk(Walk* walk) {
    *walk = Walk{};
    walkTable().give(walk);
}

Animator::~Animator() {
    if (walk_) giveWalk(walk_);
}

std::string_view Animator::currentState(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerCount_ ||
        !layerAt(static_cast<std::size_t>(layer)).active)
        return {};
    return layerAt(static_cast<std::size_t>(layer)).state;
}

float Animator::normalizedTime(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerCount_) return 0;
    const Layer& l = layerAt(static_cast<std::size_t>(layer));
    if (!l.active || !l.clip || l.clip->length <= 0) return 0;
    return static_cast<float>(l.time / l.clip->length);
}

bool Animator::isPlaying(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerCount_) return false;
    const Layer& l = layerAt(static_cast<std::size_t>(layer));
    return l.active && !l.finished;
}

}  // namespace engine
