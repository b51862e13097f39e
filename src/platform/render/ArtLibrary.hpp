#pragma once
// The authored art of the game (data/art/*.json): sprites, palettes, materials, animator controllers
// and character looks; composes a fighter for any "sprite:<character>/<form>/<skin>" name.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/ArtTypes.hpp"

namespace engine {

/// A sprite as authored: every part with its variant tags, colours still as palette keys.
struct SpriteTemplate {
    std::string name;
    std::string file;  ///< where it was read, for messages
    std::string palette;
    std::string controller;
    std::vector<SpritePart> parts;
};

/// How a figure changes one part of the rig: its origin moves, its transform (children included)
/// scales, and its own shape scales without moving its children.
struct PartAdjust {
    Vector2 offset;
    float rotation = 0.0f;
    Vector2 scale{1.0f, 1.0f};
    Vector2 mesh{1.0f, 1.0f};
};

/// The build of a figure drawn from the rig: part proportions, the outfit pieces it always wears
/// and its overall size (standing on the rig's ground line).
struct BodyPlan {
    float size = 1.0f;
    std::map<std::string, PartAdjust, std::less<>> parts;
    std::vector<std::string> pieces;
    std::map<std::string, std::string, std::less<>> colors;  ///< part name → palette key it is filled with
};

/// An authored look of one character (or of a family of characters): hair style, palette
/// overrides and outfit pieces for the base, per form and per skin, and the figure's build (all
/// optional). A form's size multiplies the build's.
struct CharacterLook {
    struct Layer {
        std::string hair;
        Palette palette;
        std::vector<std::string> pieces;
        float size = 1.0f;
    };
    Layer base;
    std::map<int, Layer> forms;
    std::map<int, Layer> skins;
    BodyPlan body;
};

/// Colours and hair style read from descriptive words ("spiky-black-hair-orange-gi-red-headband").
struct DescribedLook {
    Palette palette;
    std::string hair;
    std::vector<std::string> words;  ///< every word, for the outfit pieces they name
};

/// Reads a look from hyphenated words: a colour word names the colour of the part word after it
/// (hair, gi, robe, coat, sash, headband, eyes, mask, body, …); style words pick the hair ("spiky",
/// "long", "braid", "topknot", "shaved"; "blazing", "crowned" and "crackling" hair is the big one).
/// Unknown words are ignored.
DescribedLook DescribeLook(std::string_view words);

/// Every art record, loaded from JSON and validated. Thread-safe to read; lookups of composed
/// sprites are cached. Names not authored as sprites are resolved, in this order, by:
/// - the "aliases" section (a name standing for another sprite);
/// - "sprite:<character>/<form>/<skin>" (numbers): the fighter rig with generated colours;
/// - "sprite:<character>/<words>" and "icon:<character>/<words>": the rig coloured by the words;
/// - "portrait:…", "face:<character>/<words>", "icon:<character>/portrait-<words>",
///   "icon:group/<character>-<words>": the head-and-shoulders part of the same;
/// - "sprite:tech/<shape>-<colour words>": the template "tech:<shape>" (or its family: "-head",
///   "-core", else an orb) coloured by the words;
/// - "tile:<material words>-<kind>": the template "tile:<kind>" coloured by the material;
/// - "icon:<family>/<name>" with an authored "icon:<family>", and "<prefix>:<family>/<name>" or
///   "<prefix>:<name>" with an authored "<prefix>:<family>" or "<prefix>" ("badge:score/…",
///   "elo:…"): that emblem coloured by the name;
/// - any other "icon:<character>/<words>": the character's picture, as for "sprite:".
/// Controllers named "anim:aura/<kind>", "anim:spark/<kind>", "anim:tech/<kind>" fall back to
/// "aura:<kind>" / "aura", "spark", "tech:<kind>" / "technique-ball"; other "anim:<family>/…" to
/// "fighter:<family>", then "fighter:<family's first word>", then "fighter".
class ArtLibrary {
public:
    /// The rig that composed fighters are made from.
    static constexpr std::string_view kFighterRig = "fighter";
    /// Prefix of composed whole-body fighter names: "sprite:<character>/<form>/<skin>".
    static constexpr std::string_view kFighterPrefix = "sprite:";
    /// Prefix of composed head-and-shoulders pictures: "portrait:<character>/<form>/<skin>".
    static constexpr std::string_view kPortraitPrefix = "portrait:";

    /// Reads every *.json file of `folder` in name order, then checks references between them.
    /// Throws DataError naming the file, the JSON path and what was expected.
    void LoadFolder(const std::filesystem::path& folder);
    /// Reads one file (without the cross-file check; call Validate() when done).
    void LoadFile(const std::filesystem::path& file);
    /// Reads JSON text as if it were the file `fileName` (tests, tools).
    void LoadText(std::string_view json, const std::string& fileName);
    /// Checks that every palette, controller and sprite named somewhere exists; throws DataError.
    void Validate() const;

    /// The sprite of that name, composing fighters and portraits; null when unknown.
    std::shared_ptr<const SpriteDescriptor> FindSprite(std::string_view name) const;
    /// True when FindSprite would give a sprite.
    bool HasSprite(std::string_view name) const { return FindSprite(name) != nullptr; }
    /// The controller of that name, or null.
    std::shared_ptr<const AnimatorController> FindController(std::string_view name) const;
    /// The material of that name, or null.
    const Material* FindMaterial(std::string_view name) const;
    /// The palette of that name, or null.
    const Palette* FindPalette(std::string_view name) const;
    /// The authored sprite template of that name, or null.
    const SpriteTemplate* FindTemplate(std::string_view name) const;
    /// Names of the authored sprites, sorted.
    std::vector<std::string> SpriteNames() const;
    /// Names of the controllers, sorted.
    std::vector<std::string> ControllerNames() const;

    /// The palette a composed fighter uses (generated from the names, then authored looks applied).
    Palette FighterPalette(std::string_view character, int form, int skin) const;
    /// The hair option a composed fighter uses.
    std::string FighterHair(std::string_view character, int form) const;
    /// The sprite an alias stands for, or empty.
    std::string AliasOf(std::string_view name) const;

    /// Gives the composed fighter "sprite:<character>/<form>/<skin>" (and its portrait) the colours
    /// and hair of descriptive words (as DescribeLook reads them), for every library of the process.
    /// The catalogue registers each skin's description, so that the arena fighter matches the
    /// pictures of its store and menus (register before the fighters are shown: a renderer keeps the
    /// picture it resolved). Empty words remove the registration.
    static void RegisterFighterLook(std::string_view character, int form, int skin, std::string_view words);
    /// The registered words, or empty.
    static std::string RegisteredFighterLook(std::string_view character, int form, int skin);
    /// Names the family whose authored look (build, pieces, colours) a character id uses when it
    /// has no look of its own ("00" → "kairo"). Empty removes it.
    static void RegisterFighterFamily(std::string_view character, std::string_view family);
    /// The registered family, or empty.
    static std::string RegisteredFighterFamily(std::string_view character);
    /// The authored look of a character id or family name (its own, else its family's), or null.
    const CharacterLook* FindLook(std::string_view character) const;
    /// The plan a composed fighter is built with: the look's build with the pieces of the base,
    /// the form and the skin, the form's size, and `words` (each may name a piece).
    BodyPlan FighterPlan(std::string_view character, int form, int skin,
                         const std::vector<std::string>& words = {}) const;

    /// The library every engine draws with. On first use it loads DefaultFolder(); a broken file
    /// there is logged and an empty library is used (call LoadShared at start to fail loudly).
    static std::shared_ptr<const ArtLibrary> Shared();
    /// Replaces the shared library.
    static void SetShared(std::shared_ptr<const ArtLibrary> library);
    /// Loads `folder` and makes it the shared library; throws DataError.
    static void LoadShared(const std::filesystem::path& folder);
    /// data/art of the source tree this build was configured with.
    static std::filesystem::path DefaultFolder();

private:
    struct Reference {
        std::string file, path, kind, name;
    };
    std::shared_ptr<const SpriteDescriptor> Build(const SpriteTemplate& t, const Palette& palette,
                                                  const std::map<std::string, std::string>& choice,
                                                  bool portraitOnly, std::string name,
                                                  const BodyPlan* plan = nullptr) const;
    std::shared_ptr<const SpriteDescriptor> Compose(std::string_view name, bool portrait) const;
    std::shared_ptr<const SpriteDescriptor> ComposeDescribed(std::string_view character,
                                                             std::string_view words, bool portrait,
                                                             std::string name, int form = 0) const;
    std::shared_ptr<const SpriteDescriptor> ComposePattern(std::string_view name) const;
    std::shared_ptr<const SpriteDescriptor> Resolve(std::string_view name, int depth) const;
    friend class ArtLoader;

    std::map<std::string, SpriteTemplate, std::less<>> templates_;
    std::map<std::string, Palette, std::less<>> palettes_;
    std::map<std::string, Material, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, CharacterLook, std::less<>> looks_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::vector<Reference> references_;
    mutable std::mutex cacheMutex_;
    mutable std::map<std::string, std::shared_ptr<const SpriteDescriptor>, std::less<>> cache_;
    mutable std::set<std::string, std::less<>> missing_;
    mutable uint64_t looksSeen_ = 0;  // registration generation the cache was built with
};

}  // namespace engine
