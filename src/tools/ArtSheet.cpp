// The art sheet: pictures of the art library side by side, posed, for reviewing looks.
//   arena-art-sheet [--catalogue] [--pose TRIGGER] [--time S] [--columns N] [--screenshot FILE] [--size WxH] NAME...
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/json/Json.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/WorldText.hpp"
#include "platform/window/Window.hpp"

namespace {

constexpr const char* kUsage =
    "usage: arena-art-sheet [--catalogue] [--pose TRIGGER] [--time S] [--columns N] [--screenshot FILE [--frames N]]\n"
    "                       [--size WxH] [--offscreen] NAME...\n"
    "Draws each named picture of data/art (\"sprite:kairo/base-spiky-black-hair\", \"tech:orb\", ...)\n"
    "in a grid, every one posed by the animator trigger TRIGGER (default I) and advanced S seconds.\n"
    "A name written NAME@TRIGGER poses that picture on its own. With --catalogue the characters of\n"
    "data/catalogue dress \"sprite:<id>/<form>/<skin>\" as the arena does.\n";

// Holds an animator TIME seconds into its pose, whatever the frame count.
class PoseHold : public engine::Component {
public:
    std::string trigger;
    float time = 0.0f;
    // The pose is set up on the first update only. Later updates just keep the speed at zero, so
    // the picture stands still however many frames run before a screenshot.
    void Update() override {
        auto* a = gameObject().GetComponent<engine::Animator>();
        if (!a) return;
        if (!started_) {
            // The trigger is fired twice: once with a full second to get past the blend, then
            // again right before the advance by `time`. With --time 0.25 the last 0.25 s therefore
            // follow the second trigger.
            a->SetTrigger(trigger);
            a->Advance(1.0f);  // past the blend in
            a->SetTrigger(trigger);
            a->Advance(time);
            started_ = true;
        }
        a->speed = 0.0f;
    }

private:
    bool started_ = false;
};

// Each skin's words and family dress the character's composed fighter ("anim:<family>/<words>").
void RegisterCatalogue(const std::filesystem::path& folder) {
    // Looks are stored under the character's id with the positions of form and skin in their
    // arrays, both counted from 0. Files without "characters", characters without an id or "Data",
    // and forms without "skinData" are passed over.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "databases.json") continue;
        const engine::Json doc = engine::LoadJsonFile(entry.path());
        if (!doc.contains("characters")) continue;
        for (const auto& c : doc.at("characters")) {
            const std::string id = c.value("id", "");
            if (id.empty() || !c.contains("Data")) continue;
            const auto& forms = c.at("Data");
            for (size_t f = 0; f < forms.size(); ++f) {
                if (!forms[f].contains("skinData")) continue;
                const auto& skins = forms[f].at("skinData");
                for (size_t k = 0; k < skins.size(); ++k) {
                    const std::string anim = skins[k].value("animator", "");
                    const size_t slash = anim.find('/');
                    // `rfind(..., 0) == 0` tests for the prefix. For "anim:kairo/spiky-black-hair"
                    // the slash is at 10, so the words start at 11 ("spiky-black-hair") and the
                    // family is the 5 characters from position 5 ("kairo").
                    if (anim.rfind("anim:", 0) != 0 || slash == std::string::npos) continue;
                    engine::ArtLibrary::RegisterFighterLook(id, static_cast<int>(f), static_cast<int>(k),
                                                            anim.substr(slash + 1));
                    // The family is registered for the character as a whole, not per form or skin,
                    // so this call repeats for each skin that names one.
                    engine::ArtLibrary::RegisterFighterFamily(id, anim.substr(5, slash - 5));
                }
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before any other parsing, so --help works even next to arguments that would be
    // refused.
    for (const std::string& a : args)
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    engine::WindowOptions options;
    options.title = "arena — art sheet";
    std::string error;
    // Window options such as --size have to be consumed here, because the loop below refuses every
    // "--" word it does not know.
    if (!engine::ParseWindowArguments(args, options, &error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::string pose = "I";
    float time = 0.0f;
    int columns = 0;
    bool catalogue = false;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the current option and moves the loop's own index onto it, so the
        // value is not read again as a picture name. As the last word an option has no value, and
        // the program ends with code 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return args[++i];
        };
        try {
            if (a == "--pose")
                pose = value();
            else if (a == "--time")
                time = std::stof(value());
            else if (a == "--columns")
                columns = std::stoi(value());
            else if (a == "--catalogue")
                catalogue = true;
            else if (a.rfind("--", 0) == 0) {
                std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
                return 2;
            } else
                names.push_back(a);
        } catch (const std::exception&) {
            // `std::stof` and `std::stoi` throw both for text that is no number and for one out of
            // range. The message names the option, since `a` still refers to it and not to its
            // value.
            std::fprintf(stderr, "%s: not a number\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (names.empty() || names.size() > 64) {
        std::fprintf(stderr, "name 1 to 64 pictures\n%s", kUsage);
        return 2;
    }
    try {
        engine::ArtLibrary::LoadShared(engine::ArtLibrary::DefaultFolder());
        // Must run before the pictures are created, because the loop below asks for the registered
        // families. The catalogue folder is expected beside the art folder.
        if (catalogue) RegisterCatalogue(engine::ArtLibrary::DefaultFolder().parent_path() / "catalogue");
    } catch (const engine::DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    engine::Engine e;
    e.time().targetFrameRate = 60;
    if (!engine::InstallWindow(e, options)) {
        std::fprintf(stderr, "nothing to draw into\n");
        return 1;
    }
    const int n = static_cast<int>(names.size());
    const int cols = columns > 0 ? columns : std::min(n, 9);
    // Division rounded up, so a partly filled last row still counts: 20 names in 9 columns give
    // (20 + 8) / 9 = 3 rows.
    const int rows = (n + cols - 1) / cols;
    const float cellW = 1.1f, cellH = 1.6f;
    engine::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    // The orthographic size is half the visible height, so half the grid's width is converted with
    // a 16:9 picture in mind and the larger need wins. Nine names in one row need 0.8 + 0.2 = 1.0
    // for height but 4.95 * 9 / 16 + 0.2, about 2.98, for width.
    camera->orthographicSize = std::max(rows * cellH * 0.5f + 0.2f, cols * cellW * 0.5f * 9.0f / 16.0f + 0.2f);
    camera->backgroundColor = engine::Color::FromBytes(58, 64, 84);
    cam->transform().SetPosition({0.0f, 0.0f});
    for (int i = 0; i < n; ++i) {
        std::string name = names[static_cast<size_t>(i)];
        std::string trigger = pose;
        // The trigger is cut off first, because the rest of the loop uses `name` as the picture's
        // name.
        if (auto at = name.find('@'); at != std::string::npos) {
            trigger = name.substr(at + 1);
            name = name.substr(0, at);
        }
        const int c = i % cols, r = i / cols;
        // Centres the grid on the camera: with 9 columns the first stands at -4 * 1.1 = -4.4 and
        // the fifth at 0. Rows count downwards while y grows upwards, hence the reversed sign
        // below.
        const float x = (static_cast<float>(c) - (cols - 1) * 0.5f) * cellW;
        const float y = ((rows - 1) * 0.5f - static_cast<float>(r)) * cellH;
        engine::GameObject* g = e.CreateObject(name);
        g->transform().SetPosition({x, y});
        auto* sprite = g->AddComponent<engine::SpriteRenderer>(name);
        sprite->size = 1.0f;
        auto* anim = g->AddComponent<engine::Animator>();
        if (auto d = sprite->descriptor(); d && !d->controller.empty()) {
            // A fighter moves with its family's animation set, as the skin's "anim:<family>/…" does.
            std::string family;
            if (d->controller == engine::ArtLibrary::kFighterRig && name.rfind("sprite:", 0) == 0) {
                // "sprite:" is 7 characters long, so "sprite:kairo/base-spiky-black-hair" gives
                // "kairo"; without a slash the whole rest is taken.
                family = name.substr(7, name.find('/') == std::string::npos ? std::string::npos : name.find('/') - 7);
                // With the catalogue loaded, that part may be a character id instead of a family.
                // The registered family then replaces it; otherwise it stays as written.
                if (const std::string f = engine::ArtLibrary::RegisteredFighterFamily(family); !f.empty()) family = f;
            }
            // Pictures that are no fighters keep the controller their descriptor names.
            anim->SetController(family.empty() ? d->controller : "anim:" + family + "/sheet");
        }
        // The pose is applied in the first update, by which time the controller and both fields
        // are set.
        auto* hold = g->AddComponent<PoseHold>();
        hold->trigger = trigger;
        hold->time = time;
        engine::GameObject* label = e.CreateObject("Label");
        // A cell reaches 0.8 below its centre, so the label's position at 0.72 still lies inside
        // it.
        label->transform().SetPosition({x, y - 0.72f});
        auto* text = label->AddComponent<engine::WorldText>();
        // The family ("kairo"), or a technique's own words ("orb-ember-orange").
        std::string shown = name.substr(name.find(':') + 1);
        const size_t slash = shown.find('/');
        // "sprite:tech/orb-ember-orange" is labelled "orb-ember-orange" and "sprite:kairo/base" is
        // labelled "kairo". "tech:orb" has no slash left after the colon is cut, so it shows
        // "orb".
        shown = shown.substr(0, slash) == "tech" && slash != std::string::npos ? shown.substr(slash + 1)
                                                                               : shown.substr(0, slash);
        text->text = shown;
        text->sortingOrder = 5;
    }
    return engine::RunFrameLoop(e);
}
