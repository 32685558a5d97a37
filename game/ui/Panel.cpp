/*
 * Creation gathers the keyed nodes and then sets up the controls; later calls reach an operation
 * by name through a search of the table from operations().
 */
#include "game/ui/Panel.h"

void Panel::onCreate() {
    // Keys come first, so RegisterUI can already find its nodes in _keyDic.
    GetCahsKey();
    RegisterUI();
}

void Panel::GetCahsKey() {
    collectKeys(object());
}

void Panel::collectKeys(engine::SceneObject& n) {
    // An inactive node also hides everything below it from the search.
    if (!n.activeInHierarchy()) return;
    const std::string& name = n.name();
    // "Key_rank" is stored as "rank"; if two nodes share a key, the one visited later wins.
    if (name.size() >= 4 && (name.compare(0, 4, "Key_") == 0 || name.compare(0, 4, "key_") == 0))
        _keyDic[name.substr(4)] = engine::Ref<engine::SceneObject>(&n);
    for (std::size_t i = 0; i < n.childCount(); ++i) collectKeys(n.child(i));
}

bool Panel::hasOperation(std::string_view name) const {
    for (const Operation& op : operations())
        if (op.name == name) return true;
    return false;
}

bool Panel::invoke(std::string_view name) {
    for (const Operation& op : operations())
        if (op.name == name) {
            op.call(*this);
            return true;
        }
    return false;
}
