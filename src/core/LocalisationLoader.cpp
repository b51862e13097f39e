/*
 * Turns the localisation JSON into lookup tables, rejecting a document that breaks their rules.
 * LoadLocalisation reads the file and hands it to ParseLocalisation, which builds each scene's
 * tables through ReadTable and ReadTexts, then two maps keyed by English text. Text and Message
 * search those maps and fall back to the English they were given, so an untranslated string still
 * shows.
 */
#include "core/LocalisationLoader.hpp"

#include <set>

#include "core/Traducao.hpp"

namespace arena {
namespace {

// Text lists hold exactly one non-empty text per language.
std::vector<std::string> ReadTexts(const engine::JsonReader& list) {
    const std::vector<engine::JsonReader> items = list.AsArray();
    // ParseLocalisation relies on this count: it takes front() as the English key without testing
    // for an empty list.
    if (items.size() != static_cast<size_t>(kIdiomaCount))
        list.Fail("an array of " + std::to_string(kIdiomaCount) + " texts (English, Portuguese, Spanish)");
    std::vector<std::string> texts;
    for (const engine::JsonReader& item : items) {
        std::string text = item.AsString();
        if (text.empty()) item.Fail("a non-empty text");
        texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<LocalisedText> ReadTable(const engine::JsonReader& scene, const std::string& key) {
    std::vector<LocalisedText> out;
    // Made anew per call, so a reference must be unique within one table but may appear in both
    // labels and feedback.
    std::set<std::string> refs;
    for (const engine::JsonReader& entry : scene.ArrayOrEmpty(key)) {
        entry.RequireObject();
        LocalisedText text;
        text.ref = entry.String("ref");
        if (text.ref.empty()) entry.At("ref").Fail("a non-empty reference");
        if (!refs.insert(text.ref).second) entry.At("ref").Fail("a reference not used before in this table");
        text.texts = ReadTexts(entry.At("texts"));
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace

const SceneLocalisation* LocalisationData::Scene(const std::string& sceneName) const {
    auto it = scenes.find(sceneName);
    // Points into the map, so it is valid only while this LocalisationData and its entry exist.
    return it == scenes.end() ? nullptr : &it->second;
}

namespace {

const std::string& Lookup(const std::map<std::string, std::vector<std::string>>& table, const std::string& english,
                          int idioma) {
    auto it = table.find(english);
    // A miss returns the caller's own string, so the result lives no longer than that argument.
    // With three texts, 2 gives the Spanish one, while 3 or -1 gives `english`.
    if (it == table.end() || idioma < 0 || static_cast<size_t>(idioma) >= it->second.size()) return english;
    return it->second[static_cast<size_t>(idioma)];
}

}  // namespace

const std::string& LocalisationData::Text(const std::string& english, int idioma) const {
    return Lookup(texts, english, idioma);
}

const std::string& LocalisationData::Message(const std::string& english, int idioma) const {
    return Lookup(messages, english, idioma);
}

LocalisationData ParseLocalisation(const engine::Json& document, const std::string& fileName) {
    const engine::JsonReader root(document, fileName);
    root.RequireObject();
    LocalisationData data;
    data.languages = ReadTexts(root.At("languages"));
    const engine::JsonReader scenes = root.At("scenes");
    scenes.RequireObject();
    for (const auto& [name, value] : scenes.node().items()) {
        const engine::JsonReader scene = scenes.At(name);
        scene.RequireObject();
        SceneLocalisation tables;
        tables.labels = ReadTable(scene, "labels");
        tables.feedback = ReadTable(scene, "feedback");
        data.scenes.emplace(name, std::move(tables));
    }
    for (const engine::JsonReader& entry : root.ArrayOrEmpty("texts")) {
        std::vector<std::string> texts = ReadTexts(entry);
        if (!data.texts.emplace(texts.front(), texts).second) entry.Fail("an English text not listed before");
    }
    // Copied before the labels join `texts`, so a text found only on a label stays out of Message
    // lookups. The emplace below never replaces an entry: the file's list wins over labels, and
    // among scenes the first in name order, "Game" before "Loja".
    data.messages = data.texts;
    // A scene label's English text means the same wherever the interface shows it.
    for (const auto& [name, tables] : data.scenes)
        for (const LocalisedText& label : tables.labels) data.texts.emplace(label.texts.front(), label.texts);
    return data;
}

LocalisationData LoadLocalisation(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kLocalisationFile;
    return ParseLocalisation(engine::LoadJsonFile(file), file.string());
}

}  // namespace arena
