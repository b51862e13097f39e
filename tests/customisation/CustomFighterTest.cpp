// A customised fighter of another player, dressed from its compiled record by this client: known
// items in their colours, unknown items and colours and surplus techniques left out (logged once),
// its techniques in its own slot order.
#include <gtest/gtest.h>

#include "scenes/GameClient.hpp"
#include "core/StaticComponents.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/FighterTemplates.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "ScratchFolder.hpp"

namespace arena {
namespace {

using custom::CompiledRecord;

class CustomFighterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        client_ = GameClient::Create(GameClientConfig::For(folder_.path(), std::filesystem::path(ARENA_SOURCE_DIR) / "data"),
                                     error);
        ASSERT_TRUE(client_ && client_->StartRegistry()) << error;
        engine::Engine& e = client_->engine();
        if (!e.HasTemplate(kReplicaFighterTemplate)) e.RegisterTemplate(kReplicaFighterTemplate, BuildReplicaFighter);
        catalogue_ = StaticComponents::instance->CustomDatabase;
        ASSERT_TRUE(catalogue_ && catalogue_->data);
    }

    // A replica configured from a fighter record whose data is `record`.
    PlayerInstance* Replica(const std::string& record) {
        engine::GameObject* go = client_->engine().Instantiate(kReplicaFighterTemplate, {0.0f, 0.0f});
        auto* p = go->GetComponent<PlayerInstance>();
        const std::string fighter = UserNetworkData(record, 0, 0, 0).ToJsonText();
        if (!p->Configuration()->Configure("rival", 0, "NT", fighter, R"([{"Type":0,"Value":0},{"Type":1,"Value":0},{"Type":2,"Value":0}])",
                                           7, 0, 0, 0))
            return nullptr;
        return p;
    }

    test_support::ScratchFolder folder_{"arena-custom-fighter"};
    std::unique_ptr<GameClient> client_;
    const CustomizationDatabase* catalogue_ = nullptr;
};

TEST_F(CustomFighterTest, AnotherPlayersRecordDressesWhatTheCatalogueKnowsAndDropsTheRest) {
    CompiledRecord record;
    record.slots = {{0, 0, 2, 5},    // hair: known item, colour 5
                    {0, 1, 99, 0},   // headwear: no such item
                    {1, 0, 1, 40},   // outfit: known item, no such colour
                    {7, 0, 0, 0}};   // no such slot
    record.techniques = {{6, 0}, {99, 0}, {2, 0}, {3, 0}, {4, 0}};
    engine::LogSink::Current().Clear();
    PlayerInstance* p = Replica(custom::CompiledRecordJson(record));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsCustomizeCharacter);
    const ControllerRenderer& r = *p->Renderer();
    EXPECT_EQ(r.SlotSprite(ItemType::Hair, ItemLayer::Layer1), "wear:hair1/2");
    const engine::Color five = catalogue_->GetColor(5)->color;
    EXPECT_FLOAT_EQ(r.SlotColor(ItemType::Hair, ItemLayer::Layer1).r, five.r);
    EXPECT_FLOAT_EQ(r.SlotColor(ItemType::Hair, ItemLayer::Layer1).b, five.b);
    EXPECT_EQ(r.SlotSprite(ItemType::Hair, ItemLayer::Layer2), "") << "an unknown item leaves its slot undressed";
    EXPECT_EQ(r.SlotSprite(ItemType::Cloth, ItemLayer::Layer1), "wear:cloth1/1");
    EXPECT_FLOAT_EQ(r.SlotColor(ItemType::Cloth, ItemLayer::Layer1).g, 1.0f) << "an unknown colour shows the item untinted";
    EXPECT_EQ(r.SlotSprite(ItemType::Cloth, ItemLayer::Layer2), "");
    EXPECT_TRUE(engine::LogSink::Current().Contains("no item 99 in slot 0/1"));

    // The unknown technique is left out and the list is cut at the catalogue's limit of three; the
    // fighter's slots cast those techniques in that order.
    const std::vector<CustomTechniqueChoice>& kept = p->Configuration()->techniqueData;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].techniqueId, 6);
    EXPECT_EQ(kept[1].techniqueId, 2);
    EXPECT_EQ(kept[2].techniqueId, 3);
    const auto& slots = p->Attributes()->techniqueData;
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].Property(), catalogue_->GetTechnique(6)->Property());
    EXPECT_EQ(slots[2].Property(), catalogue_->GetTechnique(3)->Property());

    // A second fighter with the same fault says nothing more about it.
    engine::LogSink::Current().Clear();
    ASSERT_NE(Replica(custom::CompiledRecordJson(record)), nullptr);
    EXPECT_FALSE(engine::LogSink::Current().Contains("no item 99"));
}

TEST_F(CustomFighterTest, ARecordThatIsNoCompiledRecordConfiguresNothing) {
    for (const std::string& bad : {std::string("{broken"), std::string(R"({"CustomizeData":"[]"})"),
                                  std::string(R"({"CustomizeData":"[{}]","TechniqueData":"{}"})"),
                                  std::string("{\"CustomizeData\":\"[") + std::string(3000, ' ') + "]\",\"TechniqueData\":\"[]\"}"}) {
        EXPECT_EQ(Replica(bad), nullptr) << bad.substr(0, 60);
    }
}

}  // namespace
}  // namespace arena
