/*
 * Turns authored art records into drawable sprites and hands out the controllers, palettes and
 * looks behind them. FindSprite locks the cache and calls Resolve, which tries authored templates,
 * aliases, and then names composed from the fighter rig or a pattern; Build flattens the chosen
 * parts, colours and bounds into one descriptor. Registered looks and families live in
 * process-wide tables outside any library, and a generation counter tells each library when its
 * cached pictures are stale. One shared library sits behind its own mutex and is loaded on first
 * use.
 */
#include "platform/render/ArtLibrary.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/render/ArtColours.hpp"

#ifndef ARENA_DEFAULT_DATA_DIR
// Without a build setting the folder is relative, so it is looked up from the working directory.
#define ARENA_DEFAULT_DATA_DIR "data"
#endif

namespace engine {

// ---------------------------------------------------------------- records

Color ColorRef::Resolve(const Palette& palette) const {
    // A key wins over the literal colour. A key the palette lacks gives magenta, so the gap shows
    // on screen. Shade scales only red, green and blue, and is not clamped here.
    Color c = literal;
    if (!key.empty()) {
        auto it = palette.find(key);
        c = it != palette.end() ? it->second : Color{1, 0, 1, 1};
    }
    return {c.r * shade, c.g * shade, c.b * shade, c.a * alpha};
}

PartPose PartPose::Lerp(const PartPose& a, const PartPose& b, float t) {
    PartPose p;
    p.offset = Vector2::Lerp(a.offset, b.offset, t);
    p.rotation = Mathf::Lerp(a.rotation, b.rotation, t);
    p.scale = Vector2::Lerp(a.scale, b.scale, t);
    p.alpha = Mathf::Lerp(a.alpha, b.alpha, t);
    return p;
}

// Keys must be sorted by time. A part without a track gets the default pose, and times before the
// first key hold that key's pose.
PartPose AnimState::Sample(size_t part, float time) const {
    if (part >= tracks.size() || tracks[part].empty()) return {};
    const std::vector<PoseKey>& keys = tracks[part];
    if (time <= keys.front().t) return keys.front().pose;
    if (time >= keys.back().t) {
        // A looping track wraps from its last key back to its first over the rest of the state.
        if (loop && keys.size() > 1 && keys.back().t < duration) {
            // With keys at 0 and 0.8 in a state of 1.0, the span is 0.2, so time 0.9 gives t =
            // 0.5, halfway back to the first pose.
            float span = duration - keys.back().t + keys.front().t;
            float t = span > 0 ? (time - keys.back().t) / span : 0.0f;
            return PartPose::Lerp(keys.back().pose, keys.front().pose, t);
        }
        return keys.back().pose;
    }
    // Finds the first key later than `time`. The two early returns above ensure it is neither the
    // first key nor the end, so both `*it` and `*(it - 1)` exist.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float v, const PoseKey& k) { return v < k.t; });
    const PoseKey& b = *it;
    const PoseKey& a = *(it - 1);
    float span = b.t - a.t;
    return PartPose::Lerp(a.pose, b.pose, span > 0 ? (time - a.t) / span : 1.0f);
}

// The first state of that name wins if there are duplicates; -1 means none, the same value
// Animator uses for no state.
int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindPart(std::string_view n) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] == n) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- lookups

std::shared_ptr<const AnimatorController> ArtLibrary::FindController(std::string_view name) const {
    // An exact name always beats the family fallbacks below.
    auto it = controllers_.find(name);
    if (it != controllers_.end()) return it->second;
    // Animation sets named by family: "anim:aura/flame", "anim:tech/spin-fast", "anim:kairo/…".
    constexpr std::string_view kAnim = "anim:";
    if (name.substr(0, kAnim.size()) != kAnim) return nullptr;
    std::string_view rest = name.substr(kAnim.size());
    // Without a slash, find gives npos and the family is the whole rest; the size comparison below
    // then leaves the kind empty.
    std::string_view family = rest.substr(0, rest.find('/'));
    std::string_view kind = family.size() < rest.size() ? rest.substr(family.size() + 1) : std::string_view{};
    auto find = [&](std::string_view n) {
        auto f = controllers_.find(n);
        return f == controllers_.end() ? nullptr : f->second;
    };
    if (family == "aura" || family == "spark" || family == "tech") {
        // "anim:tech/spin-fast" tries "tech:spin-fast", then "technique-ball"; "anim:aura/flame"
        // tries "aura:flame", then "aura".
        if (auto c = find(std::string(family) + ":" + std::string(kind))) return c;
        return find(family == "tech" ? "technique-ball" : family);
    }
    // A figure's own animation set ("fighter:grum" for "anim:grum/…" and "anim:grum-molten/…").
    std::string own = std::string(kFighterRig) + ":" + std::string(family);
    if (auto c = find(own)) return c;
    // For "grum-molten" the full family was tried above as "fighter:grum-molten"; this cuts at the
    // first dash and tries "fighter:grum" before the plain rig set.
    if (const size_t dash = family.find('-'); dash != std::string_view::npos)
        if (auto c = find(std::string(kFighterRig) + ":" + std::string(family.substr(0, dash)))) return c;
    return find(kFighterRig);
}

const Material* ArtLibrary::FindMaterial(std::string_view name) const {
    // The pointer refers into the library's own map, so a caller must keep the library alive while
    // using it. The same holds for palettes, templates and looks.
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

const Palette* ArtLibrary::FindPalette(std::string_view name) const {
    auto it = palettes_.find(name);
    return it == palettes_.end() ? nullptr : &it->second;
}

const SpriteTemplate* ArtLibrary::FindTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> ArtLibrary::SpriteNames() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : templates_) out.push_back(n);
    return out;
}

std::vector<std::string> ArtLibrary::ControllerNames() const {
    std::vector<std::string> out;
    for (const auto& [n, c] : controllers_) out.push_back(n);
    return out;
}

namespace {
// Shared by every library of the process. The generation starts at 1 while a library's looksSeen_
// starts at 0, so a library's first FindSprite always takes the refresh path.
struct FighterLooks {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> words;  // "<character>/<form>/<skin>" → words
    std::atomic<uint64_t> generation{1};
};
FighterLooks& Looks() {
    static FighterLooks looks;
    return looks;
}
std::string LookKey(std::string_view character, int form, int skin) {
    return std::string(character) + "/" + std::to_string(form) + "/" + std::to_string(skin);
}
}  // namespace

// New words are stored only while the table holds fewer than 100000 entries. The generation goes
// up on each call, even when nothing changed, which costs every library its cached pictures.
void ArtLibrary::RegisterFighterLook(std::string_view character, int form, int skin, std::string_view words) {
    FighterLooks& l = Looks();
    std::lock_guard lock(l.mutex);
    std::string key = LookKey(character, form, skin);
    if (words.empty())
        l.words.erase(key);
    else if (l.words.size() < 100000)
        l.words[key] = std::string(words);
    ++l.generation;
}

// Returns a copy, because another thread may replace or erase the entry once the lock is released.
std::string ArtLibrary::RegisteredFighterLook(std::string_view character, int form, int skin) {
    FighterLooks& l = Looks();
    std::lock_guard lock(l.mutex);
    auto it = l.words.find(LookKey(character, form, skin));
    return it == l.words.end() ? std::string() : it->second;
}

namespace {
struct FighterFamilies {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> family;  // character id → family name
};
FighterFamilies& Families() {
    static FighterFamilies families;
    return families;
}
}  // namespace

void ArtLibrary::RegisterFighterFamily(std::string_view character, std::string_view family) {
    {
        FighterFamilies& f = Families();
        std::lock_guard lock(f.mutex);
        if (family.empty())
            f.family.erase(std::string(character));
        else if (f.family.size() < 100000)
            f.family[std::string(character)] = std::string(family);
    }
    // Raised only after the family is stored. In the other order, FindSprite could see the new
    // number, compose with the old family and keep that picture as current.
    ++Looks().generation;
}

std::string ArtLibrary::RegisteredFighterFamily(std::string_view character) {
    FighterFamilies& f = Families();
    std::lock_guard lock(f.mutex);
    auto it = f.family.find(character);
    return it == f.family.end() ? std::string() : it->second;
}

// The family is followed one step only: a family name without an authored look gives null, even if
// that name has a family registered itself.
const CharacterLook* ArtLibrary::FindLook(std::string_view character) const {
    if (auto it = looks_.find(character); it != looks_.end()) return &it->second;
    const std::string family = RegisteredFighterFamily(character);
    if (family.empty()) return nullptr;
    auto it = looks_.find(family);
    return it == looks_.end() ? nullptr : &it->second;
}

// Sizes multiply: a body of 1.1 with a form layer of 1.2 gives 1.32. A piece may end up listed
// twice, which is harmless because Wears only asks whether it is present. Without a look the plan
// holds just the extra words.
BodyPlan ArtLibrary::FighterPlan(std::string_view character, int form, int skin,
                                 const std::vector<std::string>& words) const {
    BodyPlan plan;
    if (const CharacterLook* look = FindLook(character)) {
        plan = look->body;
        auto add = [&plan](const CharacterLook::Layer& layer) {
            plan.pieces.insert(plan.pieces.end(), layer.pieces.begin(), layer.pieces.end());
            plan.size *= layer.size;
        };
        add(look->base);
        if (auto f = look->forms.find(form); f != look->forms.end()) add(f->second);
        if (auto s = look->skins.find(skin); s != look->skins.end()) add(s->second);
    }
    plan.pieces.insert(plan.pieces.end(), words.begin(), words.end());
    return plan;
}

std::shared_ptr<const SpriteDescriptor> ArtLibrary::FindSprite(std::string_view name) const {
    // Held through the whole composition, since Resolve reads and fills both caches. The mutex is
    // not recursive, so code below this point must call Resolve and not FindSprite. The
    // registration tables' locks are taken inside this one, and the Register functions never take
    // this one.
    std::lock_guard lock(cacheMutex_);
    // Read before composing: a registration that arrives during the work leaves a higher number
    // behind, so the next call clears what was just cached.
    const uint64_t generation = Looks().generation.load();
    if (generation != looksSeen_) {
        // Fighter looks changed: composed pictures are made again.
        cache_.clear();
        missing_.clear();
        looksSeen_ = generation;
    }
    return Resolve(name, 0);
}

std::string ArtLibrary::AliasOf(std::string_view name) const {
    auto it = aliases_.find(name);
    return it == aliases_.end() ? std::string() : it->second;
}

// Expects cacheMutex_ to be held. Templates come before aliases, so an alias with the name of an
// authored sprite has no effect.
std::shared_ptr<const SpriteDescriptor> ArtLibrary::Resolve(std::string_view name, int depth) const {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // A name that failed before returns here without a second warning, until a registration clears
    // the set.
    if (missing_.count(name)) return nullptr;
    std::shared_ptr<const SpriteDescriptor> made;
    if (auto t = templates_.find(name); t != templates_.end()) {
        const Palette* pal = t->second.palette.empty() ? nullptr : FindPalette(t->second.palette);
        // An authored sprite is built with no choices and no plan: each variant group shows its
        // first option, and parts that need an outfit piece are left out.
        made = Build(t->second, pal ? *pal : Palette{}, {}, false, std::string(name));
    } else if (auto a = aliases_.find(name); a != aliases_.end()) {
        // The limit ends alias loops. Four aliases in a row still reach their sprite; a fifth
        // gives null. Each alias on the way is cached under its own name with the same descriptor.
        if (depth < 4) made = Resolve(a->second, depth + 1);
    } else if (name.rfind(kFighterPrefix, 0) == 0) {
        made = Compose(name, false);
        // Compose accepts only numeric forms and skins, so a name such as
        // "sprite:kairo/spiky-black-hair" comes back null and is read as words here.
        if (!made) made = ComposePattern(name);
    } else if (name.rfind(kPortraitPrefix, 0) == 0) {
        made = Compose(name, true);
    } else {
        made = ComposePattern(name);
    }
    if (!made) {
        if (missing_.size() < 4096) missing_.emplace(name);
        Debug::LogWarning("unknown sprite \"" + std::string(name) + "\"");
        return nullptr;
    }
    // Past the cap the sprite is still returned, but made again on each request.
    if (cache_.size() < 8192) cache_.emplace(std::string(name), made);
    return made;
}

namespace {

// The rig's ground line: the soles of its boots at rest. A figure grown or shrunk by its build
// keeps standing on it.
constexpr float kRigGround = -0.59f;

// True when at least one of the names is worn. An empty list gives false, which suits `unless` in
// Build but is why `pieces` needs its own empty test there.
bool Wears(const std::vector<std::string>& worn, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (std::find(worn.begin(), worn.end(), n) != worn.end()) return true;
    return false;
}

// Meshes are shared with the template, so a change is made on a copy; null or a factor of 1
// returns the original. Radii use the absolute factor so that mirroring does not turn them
// negative.
std::shared_ptr<const Mesh> ScaledMesh(const std::shared_ptr<const Mesh>& m, Vector2 k) {
    if (!m || (k.x == 1.0f && k.y == 1.0f)) return m;
    auto out = std::make_shared<Mesh>(*m);
    for (Vector2& p : out->points) p = {p.x * k.x, p.y * k.y};
    out->radialCentre = {out->radialCentre.x * k.x, out->radialCentre.y * k.y};
    out->radialRadii = {out->radialRadii.x * std::abs(k.x), out->radialRadii.y * std::abs(k.y)};
    return out;
}

// The template's parts as a plan changes them: proportions, then the figure's size.
std::vector<SpritePart> PlannedParts(const std::vector<SpritePart>& parts, const BodyPlan& plan) {
    std::vector<SpritePart> out = parts;
    for (SpritePart& p : out) {
        auto a = plan.parts.find(p.name);
        if (a != plan.parts.end()) {
            p.position += a->second.offset;
            p.rotation += a->second.rotation;
            p.scale = Vector2::Scale(p.scale, a->second.scale);
            p.mesh = ScaledMesh(p.mesh, a->second.mesh);
            p.outline = ScaledMesh(p.outline, a->second.mesh);
        }
        // Only the keys change: the part keeps the shades of its two fills, and its outline colour
        // is untouched.
        if (auto c = plan.colors.find(p.name); c != plan.colors.end()) p.fill.key = p.fill2.key = c->second;
        // Only root parts are resized, because children inherit the size through their parents.
        // Height is scaled about the ground line: at size 2 a root at y 0.41 moves to -0.59 + 1.0
        // * 2 = 1.41, while one at -0.59 stays put.
        if (p.parent < 0 && plan.size != 1.0f) {
            p.position = {p.position.x * plan.size, kRigGround + (p.position.y - kRigGround) * plan.size};
            p.scale = p.scale * plan.size;
        }
    }
    return out;
}

}  // namespace

// Parts must be listed with parents before their children, since a child reads its parent's rest
// transform and new index. The result is null when no part is kept.
std::shared_ptr<const SpriteDescriptor> ArtLibrary::Build(const SpriteTemplate& t, const Palette& palette,
                                                          const std::map<std::string, std::string>& choice,
                                                          bool portraitOnly, std::string name,
                                                          const BodyPlan* plan) const {
    // Copied only when a plan changes the parts; otherwise the template's own list is read in
    // place.
    std::vector<SpritePart> planned;
    if (plan) planned = PlannedParts(t.parts, *plan);
    const std::vector<SpritePart>& parts = plan ? planned : t.parts;
    static const std::vector<std::string> kNothingWorn;
    const std::vector<std::string>& worn = plan ? plan->pieces : kNothingWorn;
    // The option of each variant group: the chosen one if it exists in the sprite, else the first.
    std::map<std::string, std::string> option;
    // The first part seen of each group sets the default option.
    for (const SpritePart& p : parts) {
        if (p.variantGroup.empty() || option.count(p.variantGroup)) continue;
        option[p.variantGroup] = p.variantOption;
    }
    for (const auto& chosen : choice) {
        const std::string& group = chosen.first;
        const std::string& opt = chosen.second;
        // A choice that no part offers is ignored, so an unknown hair style falls back to the
        // default instead of leaving the figure bald.
        bool exists = std::any_of(parts.begin(), parts.end(), [&](const SpritePart& p) {
            return p.variantGroup == group && p.variantOption == opt;
        });
        if (exists) option[group] = opt;
    }
    auto d = std::make_shared<SpriteDescriptor>();
    d->name = std::move(name);
    d->controller = t.controller;
    // Maps a template index to its index in the descriptor; -1 marks a part that was left out.
    // `rest` is filled for left-out parts too, because their children still stand on them.
    std::vector<int> newIndex(parts.size(), -1);
    std::vector<Affine2> rest(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const SpritePart& src = parts[i];
        Affine2 local = Affine2::TRS(src.position, src.rotation, src.scale);
        rest[i] = src.parent >= 0 ? rest[src.parent] * local : local;
        bool keep = (src.variantGroup.empty() || option[src.variantGroup] == src.variantOption) &&
                    (!portraitOnly || src.portrait) && (src.pieces.empty() || Wears(worn, src.pieces)) &&
                    !Wears(worn, src.unless);
        if (!keep) continue;
        SpritePart part = src;
        // A part whose parent was left out keeps its place: fold the missing ancestors in.
        int parent = src.parent;
        Affine2 folded = local;
        bool foldedAny = false;
        // Climbs to the nearest kept ancestor. If part 5 hangs on left-out part 3, which hangs on
        // kept part 1, the transform of 3 is folded into 5 and the parent becomes the new index of
        // 1.
        while (parent >= 0 && newIndex[parent] < 0) {
            const SpritePart& up = parts[parent];
            folded = Affine2::TRS(up.position, up.rotation, up.scale) * folded;
            parent = up.parent;
            foldedAny = true;
        }
        part.parent = parent >= 0 ? newIndex[parent] : -1;
        // Splits the folded matrix back into position, angle in degrees and scale. Scales come out
        // as axis lengths, so this is exact only for ancestors without mirroring or shear. Parts
        // with nothing folded keep their authored values.
        if (foldedAny) {
            part.position = {folded.tx, folded.ty};
            part.rotation = std::atan2(folded.b, folded.a) * 180.0f / Mathf::PI;
            part.scale = {std::sqrt(folded.a * folded.a + folded.b * folded.b),
                          std::sqrt(folded.c * folded.c + folded.d * folded.d)};
        }
        newIndex[i] = static_cast<int>(d->parts.size());
        // The three colour lists run parallel to the descriptor's parts, so each kept part must
        // add one entry to every list. The colours are read before the part is moved away.
        d->fill.push_back(part.fill.Resolve(palette));
        d->fill2.push_back(part.fill2.Resolve(palette));
        d->outline.push_back(part.outlineColor.Resolve(palette));
        d->parts.push_back(std::move(part));
    }
    if (d->parts.empty()) return nullptr;
    // Bounds at rest, outlines included.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // Uses the original transforms of the template's parts, not the folded ones, so splitting the
    // matrix cannot shift the bounds.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (newIndex[i] < 0) continue;
        for (const Mesh* m : {parts[i].mesh.get(), parts[i].outline.get()}) {
            if (!m) continue;
            for (Vector2 p : m->points) {
                Vector2 w = rest[i].Apply(p);
                x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x),
                y1 = std::max(y1, w.y);
            }
        }
    }
    // Width and height never fall below 1e-4, even for a shape that is a straight line.
    d->bounds = {x0, y0, std::max(x1 - x0, 1e-4f), std::max(y1 - y0, 1e-4f)};
    return d;
}

// ---------------------------------------------------------------- composed fighters

namespace {

Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Order matters: FighterPalette picks entries 0 to 5 twice as often as 6 to 9.
constexpr uint32_t kSkinTones[] = {0xf6d5b3, 0xeec39a, 0xd9a066, 0xb57a4a, 0x8d5524,
                                   0x5c3a21, 0x8fd694, 0xc7a6f2, 0xa9d6f5, 0xd9d9de};
// FighterPalette takes the index modulo a literal 10, and FighterHair modulo a literal 5 for the
// styles below, so a changed table needs its modulus changed too.
constexpr uint32_t kHairColours[] = {0x1b1b22, 0x3b2416, 0x6b3f1f, 0xe8c35a, 0xb3361b,
                                     0xe9e9ef, 0x2e4fb8, 0x2f8f47, 0x6a2fa0, 0xe46aa6};
constexpr const char* kHairStyles[] = {"spiky", "short", "long", "mohawk", "tail"};
// Hair of the higher forms: golden, brighter golden, crimson, silver.
constexpr uint32_t kFormHair[] = {0xffd33d, 0xfff06a, 0xe23b3b, 0xcfe6ff};

// The whole text must be a number from 0 to 999: "12a" fails because text is left over, "-3"
// because of the range. `out` may already be overwritten when this returns false.
bool ParseIndex(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0 && out <= 999;
}

}  // namespace

Palette ArtLibrary::FighterPalette(std::string_view character, int form, int skin) const {
    // Each trait takes its own bits of the hash, so a character looks the same in every run.
    // Changing a shift or modulus recolours characters that have no authored look.
    const uint32_t h = NameHash(character);
    Palette p;
    // Remainders 0 to 11 share the first six tones, and 12 to 15 take one of the last four each: 9
    // gives tone 3, 13 gives tone 7.
    uint32_t toneIndex = h % 16 < 12 ? (h % 16) % 6 : 6 + (h % 16 - 12);
    p["skin"] = HexColor(kSkinTones[toneIndex]);
    p["skinShade"] = Darker(p["skin"], 0.82f);
    Color hair = HexColor(kHairColours[(h >> 5) % 10]);
    Color eyes = HexColor(0x2a2a38);
    if (form > 0) {
        // Form 1 takes the first entry; forms above 4 share the last one.
        hair = HexColor(kFormHair[std::min(form, 4) - 1]);
        eyes = form == 3 ? HexColor(0xc81e2a) : HexColor(0x2bb6b0);
    }
    p["hair"] = hair;
    p["hairShade"] = Darker(hair, 0.78f);
    p["brow"] = Darker(hair, 0.7f);
    p["eyes"] = eyes;
    // Each skin turns the outfit's hue by 97 degrees while skin tone and hair stay: 300 with skin
    // 2 becomes 494, which is 134 on the colour wheel.
    float hue = static_cast<float>((h >> 10) % 360) + 97.0f * static_cast<float>(skin);
    p["gi"] = HueColor(hue, 0.72f, 0.92f);
    p["giShade"] = HueColor(hue, 0.78f, 0.72f);
    p["trim"] = HueColor(hue + 35.0f, 0.55f, 0.55f);
    p["shirt"] = HueColor(hue + 180.0f, 0.45f, 0.32f);
    p["belt"] = HueColor(hue + 160.0f, 0.7f, 0.75f);
    bool oneColour = ((h >> 20) & 1u) != 0;
    // Odd skins flip the choice, so skins 0 and 1 of a character always differ in whether the
    // trousers match the top.
    if (skin % 2 == 1) oneColour = !oneColour;
    p["pants"] = oneColour ? HueColor(hue, 0.7f, 0.78f) : HueColor(hue + 210.0f, 0.55f, 0.42f);
    p["pantsShade"] = Darker(p["pants"], 0.8f);
    p["boots"] = HueColor(hue + 200.0f, 0.45f, 0.3f + 0.1f * static_cast<float>((h >> 22) % 3));
    p["wrist"] = p["belt"];
    // Authored looks win over the generated colours.
    if (const CharacterLook* look = FindLook(character)) {
        auto overlay = [&p](const Palette& over) {
            for (const auto& [k, v] : over) p[k] = v;
        };
        // Later layers win: base, then form, then skin. Shades and the wrist colour were derived
        // earlier and are not recomputed, so a look that overrides "hair" must also set
        // "hairShade" and "brow" to match.
        overlay(look->base.palette);
        if (auto f = look->forms.find(form); f != look->forms.end()) overlay(f->second.palette);
        if (auto s = look->skins.find(skin); s != look->skins.end()) overlay(s->second.palette);
    }
    return p;
}

// A form's own hair comes first. The base hair counts only for forms 0 and 1; from form 2 on the
// default is "big".
std::string ArtLibrary::FighterHair(std::string_view character, int form) const {
    if (const CharacterLook* look = FindLook(character)) {
        if (auto f = look->forms.find(form); f != look->forms.end() && !f->second.hair.empty())
            return f->second.hair;
        if (form < 2 && !look->base.hair.empty()) return look->base.hair;
    }
    if (form >= 2) return "big";
    return kHairStyles[(NameHash(character) >> 14) % 5];
}

std::shared_ptr<const SpriteDescriptor> ArtLibrary::Compose(std::string_view name, bool portrait) const {
    // Relies on Resolve having matched the prefix. "sprite:kairo/2/1" gives form 2 and skin 1, and
    // "sprite:kairo" gives 0 and 0. A trailing slash or a third number makes the name invalid.
    std::string_view rest = name.substr(portrait ? kPortraitPrefix.size() : kFighterPrefix.size());
    std::string_view character = rest.substr(0, rest.find('/'));
    int form = 0, skin = 0;
    if (character.empty()) return nullptr;
    if (character.size() < rest.size()) {
        std::string_view tail = rest.substr(character.size() + 1);
        std::string_view formText = tail.substr(0, tail.find('/'));
        if (!ParseIndex(formText, form)) return nullptr;
        if (formText.size() < tail.size() && !ParseIndex(tail.substr(formText.size() + 1), skin))
            return nullptr;
    }
    auto rig = templates_.find(kFighterRig);
    if (rig == templates_.end()) return nullptr;
    const std::string words = RegisteredFighterLook(character, form, skin);
    // Registered words replace the generated palette and hair altogether, so this must come before
    // they are worked out.
    if (!words.empty()) return ComposeDescribed(character, words, portrait, std::string(name), form);
    Palette palette;
    // The rig's own palette goes in first, so that keys FighterPalette does not set still resolve
    // instead of turning magenta.
    if (const Palette* base = FindPalette(rig->second.palette)) palette = *base;
    for (const auto& [k, v] : FighterPalette(character, form, skin)) palette[k] = v;
    std::map<std::string, std::string> choice{{"hair", FighterHair(character, form)}};
    const BodyPlan plan = FighterPlan(character, form, skin);
    return Build(rig->second, palette, choice, portrait, std::string(name), &plan);
}

// ---------------------------------------------------------------- the shared library

namespace {
// A function-local static is created on first use, so the shared library can be asked for even
// while other globals are being initialised.
std::mutex& SharedMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const ArtLibrary>& SharedSlot() {
    static std::shared_ptr<const ArtLibrary> lib;
    return lib;
}
}  // namespace

std::filesystem::path ArtLibrary::DefaultFolder() {
    return std::filesystem::path(ARENA_DEFAULT_DATA_DIR) / "art";
}

std::shared_ptr<const ArtLibrary> ArtLibrary::Shared() {
    // Held during the load, so threads that arrive together wait and get the same library instead
    // of each reading the folder.
    std::lock_guard lock(SharedMutex());
    auto& slot = SharedSlot();
    if (!slot) {
        auto lib = std::make_shared<ArtLibrary>();
        try {
            std::error_code ec;
            // The error_code overload keeps a missing folder from throwing; the shared library is
            // then simply empty.
            if (std::filesystem::is_directory(DefaultFolder(), ec)) lib->LoadFolder(DefaultFolder());
        } catch (const DataError& e) {
            Debug::LogError(std::string("art not loaded: ") + e.what());
            // Starts over with a fresh library, because the failed load may have left some records
            // behind. The empty one is stored, so the load is not tried again on the next call.
            lib = std::make_shared<ArtLibrary>();
        }
        slot = lib;
    }
    return slot;
}

void ArtLibrary::SetShared(std::shared_ptr<const ArtLibrary> library) {
    std::lock_guard lock(SharedMutex());
    // Code still holding the previous library keeps it alive through its own pointer. Setting null
    // makes the next Shared() load the default folder again.
    SharedSlot() = std::move(library);
}

void ArtLibrary::LoadShared(const std::filesystem::path& folder) {
    auto lib = std::make_shared<ArtLibrary>();
    // Loads before touching the shared slot: if this throws, the library in use stays in place.
    lib->LoadFolder(folder);
    SetShared(lib);
}

}  // namespace engine
