/*
 * Turns the objects that a running UISystem reports as shown into a flat list of ShownControl
 * records, and searches or prints such lists. CollectShownControls goes over the objects twice:
 * first to note which are shown and which carry an enabled Selectable, then to emit a record for
 * each control and for each label that no control owns, in the order ShownObjects gave. The other
 * public functions work on finished records, so their answers are as old as the collection.
 * Matches also follows the record's object pointer, so that object must still exist.
 */
#include "uiscript/ShownControls.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UISystem.hpp"

namespace uiscript {
namespace {

std::string PathOf(const engine::GameObject& obj) {
    std::string path = obj.name();
    // Each parent's name goes in front, so an object Play below the root Menu Screen yields "Menu
    // Screen/Play".
    for (const engine::Transform* t = obj.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string KindOf(const engine::Selectable& s) {
    // The dynamic type decides; a Selectable that is none of these four is still listed, as
    // "control".
    if (dynamic_cast<const engine::InputField*>(&s)) return "input";
    if (dynamic_cast<const engine::Toggle*>(&s)) return "toggle";
    if (dynamic_cast<const engine::Slider*>(&s)) return "slider";
    if (dynamic_cast<const engine::Button*>(&s)) return "button";
    return "control";
}

/// The visible text of a label, or empty when it shows none.
std::string ShownText(const engine::Text& t, float alpha) {
    // The label's own alpha is multiplied by the one passed in: 0.5 under a fade of 0.01 gives
    // 0.005, which counts as not shown.
    if (!t.enabled() || t.destroyed() || t.color.a * alpha <= 0.01f) return {};
    std::string plain = t.richText ? t.PlainText() : t.text;
    size_t a = plain.find_first_not_of(" \t\n");
    if (a == std::string::npos) return {};
    size_t b = plain.find_last_not_of(" \t\n");
    // b is the index of the last character kept, hence the + 1: in " Play " a is 1 and b is 4, so
    // four characters remain.
    return plain.substr(a, b - a + 1);
}

/// The shown texts below `obj`, not descending into other controls, and how far the widest ran
/// past its rectangle.
void GatherTexts(const engine::GameObject& obj, const std::unordered_set<const engine::GameObject*>& shown,
                 const std::unordered_set<const engine::GameObject*>& controls, float alpha,
                 std::vector<std::string>& out, float& overflow) {
    // An object missing from the shown set adds no text of its own, but its children are still
    // visited.
    if (shown.count(&obj))
        if (const auto* t = obj.GetComponent<engine::Text>())
            if (std::string s = ShownText(*t, alpha); !s.empty()) {
                out.push_back(std::move(s));
                overflow = std::max(overflow, t->overflow());
            }
    for (const engine::Transform* child : obj.transform().children()) {
        const engine::GameObject& c = child->gameObject();
        // A child that is itself a control is skipped with its whole subtree, so its texts are
        // credited to it alone and not to the control around it.
        if (!c.activeInHierarchy() || c.destroyed() || controls.count(&c)) continue;
        GatherTexts(c, shown, controls, alpha, out, overflow);
    }
}

}  // namespace

std::vector<ShownControl> CollectShownControls(engine::UISystem& ui) {
    const std::vector<engine::ShownObject> objects = ui.ShownObjects();
    std::unordered_set<const engine::GameObject*> shown, controls;
    for (const auto& o : objects) {
        shown.insert(o.object);
        // Both sets must be complete before the second loop, which asks about ancestors and
        // descendants wherever they stand in the list. An object whose Selectable is disabled is
        // no control, so its texts go to an enclosing control or become labels.
        if (auto* s = o.object->GetComponent<engine::Selectable>(); s && s->enabled()) controls.insert(o.object);
    }
    // Which control (if any) each shown label belongs to: the nearest one above it.
    auto ownerOf = [&](const engine::GameObject& obj) -> const engine::GameObject* {
        for (const engine::Transform* t = &obj.transform(); t; t = t->parent())
            if (controls.count(&t->gameObject())) return &t->gameObject();
        return nullptr;
    };
    std::vector<ShownControl> out;
    for (const auto& o : objects) {
        const engine::GameObject& obj = *o.object;
        if (auto* s = obj.GetComponent<engine::Selectable>(); s && controls.count(&obj)) {
            ShownControl c;
            c.object = o.object;
            c.path = PathOf(obj);
            c.kind = KindOf(*s);
            c.rect = o.screen;
            c.interactable = s->IsInteractable() && o.reachable;
            if (auto* field = dynamic_cast<engine::InputField*>(s)) {
                // A filled input reports its value alone, and a password only as asterisks, one
                // per byte, so the value itself stays out of dumps and matches. An empty input
                // falls back to the labels below it.
                if (!field->text().empty()) {
                    c.texts.push_back(field->contentType == engine::InputContentType::Password
                                          ? std::string(field->text().size(), '*')
                                          : field->text());
                } else {
                    GatherTexts(obj, shown, controls, o.alpha, c.texts, c.overflow);
                }
            } else {
                GatherTexts(obj, shown, controls, o.alpha, c.texts, c.overflow);
            }
            if (!c.texts.empty()) c.text = c.texts.front();
            out.push_back(std::move(c));
            continue;
        }
        const auto* t = obj.GetComponent<engine::Text>();
        // A label with an owner is left to GatherTexts on that control; listing it here too would
        // report it twice.
        if (!t || ownerOf(obj)) continue;
        std::string text = ShownText(*t, o.alpha);
        if (text.empty()) continue;
        ShownControl c;
        c.object = o.object;
        c.path = PathOf(obj);
        c.kind = "label";
        c.text = text;
        // '#', six hex digits and the closing null fill the 8 bytes exactly. Clamping holds each
        // channel to two digits: 0.5 gives 127.5, rounded to 128 and written as 80.
        char hex[8];
        auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", channel(t->color.r), channel(t->color.g), channel(t->color.b));
        c.color = hex;
        c.texts.push_back(std::move(text));
        c.rect = o.screen;
        c.overflow = t->overflow();
        out.push_back(std::move(c));
    }
    return out;
}

bool Matches(const ShownControl& control, const std::string& text) {
    if (control.object && control.object->name() == text) return true;
    for (const std::string& t : control.texts)
        if (t == text) return true;
    if (text.find('/') != std::string::npos) {
        if (control.path == text) return true;
        // The character before the suffix must be '/', so "Screen/Play" matches "Menu/Screen/Play"
        // but not "Menu Screen/Play". The strict size test keeps that index from wrapping below
        // zero.
        if (control.path.size() > text.size() &&
            control.path.compare(control.path.size() - text.size(), text.size(), text) == 0 &&
            control.path[control.path.size() - text.size() - 1] == '/')
            return true;
    }
    return false;
}

bool ShowsText(const std::vector<ShownControl>& shown, const std::string& needle) {
    const bool path = needle.find('/') != std::string::npos;
    for (const ShownControl& c : shown) {
        // A part of the text is enough here, whereas Matches wants all of it: "Coins" is found in
        // "Coins: 20".
        for (const std::string& t : c.texts)
            if (t.find(needle) != std::string::npos) return true;
        if (path && c.path.size() >= needle.size() &&
            c.path.compare(c.path.size() - needle.size(), needle.size(), needle) == 0 &&
            (c.path.size() == needle.size() || c.path[c.path.size() - needle.size() - 1] == '/'))
            return true;
    }
    return false;
}

engine::Json ToJson(const std::vector<ShownControl>& shown) {
    engine::Json list = engine::Json::array();
    for (const ShownControl& c : shown) {
        engine::Json j;
        j["path"] = c.path;
        j["kind"] = c.kind;
        j["text"] = c.text;
        j["interactable"] = c.interactable;
        j["rect"] = {std::lround(c.rect.x), std::lround(c.rect.y), std::lround(c.rect.w), std::lround(c.rect.h)};
        if (!c.color.empty()) j["color"] = c.color;
        // An overflow of 0.9 is left out, and one of 1.4 is written as 1.
        if (c.overflow >= 1.0f) j["overflow"] = std::lround(c.overflow);
        list.push_back(std::move(j));
    }
    return list;
}

std::string Describe(const std::vector<ShownControl>& shown, size_t limit) {
    std::string out;
    size_t n = 0;
    for (const ShownControl& c : shown) {
        // With a limit of 40 and 43 records, 40 are listed and then "... and 3 more"; with exactly
        // 40 the loop ends before this test can hold.
        if (n == limit) {
            out += "\n    ... and " + std::to_string(shown.size() - limit) + " more";
            break;
        }
        out += "\n    \"" + c.text.substr(0, 60) + "\" (" + c.kind + " " + c.path;
        if (c.kind != "label" && !c.interactable) out += ", not interactable";
        out += ")";
        ++n;
    }
    return out.empty() ? std::string("\n    (nothing)") : out;
}

}  // namespace uiscript
