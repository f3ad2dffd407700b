/*
 * Runs the ranking board: it joins the ranking client to the board's labels, buttons and list
 * rows. Awake checks the designer fields and services, builds the client and subscribes to its
 * streams; if it gives up early, the client stays null and the other entry points do nothing with
 * it. ShowRanking caches the score, opens the canvas and asks for the list, which comes back
 * through the main-thread queue to LoadRankingBoard. Sending runs as a routine that uses the
 * cached score and the typed name.
 */
#include "game/ranking/RankingController.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/StartRoutine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ranking/MainThreadHandoff.h"
#include "game/ranking/RankingNetwork.h"
#include "game/ranking/RankingRow.h"

namespace game {

RankingController::RankingController() = default;
// Defined here because the header only declares MainThreadHandoff, and unique_ptr needs the
// complete type to delete it. Members go in reverse order of declaration, so the subscriptions end
// before the client whose streams they hear.
RankingController::~RankingController() = default;

namespace {

// The designer fields a working board needs, by name, for the one line that says what is missing.
std::string MissingFields(const RankingController& c) {
    std::string missing;
    auto need = [&missing](const void* field, const char* name) {
        // A separator goes in only once something is listed: with highScoreLabel and closeButton
        // null the result is "highScoreLabel, closeButton".
        if (!field) missing += missing.empty() ? name : std::string(", ") + name;
    };
    need(c.rankingCanvas, "rankingCanvas");
    need(c.highScoreLabel, "highScoreLabel");
    need(c.notificationLabel, "notificationLabel");
    need(c.nameInputField, "nameInputField");
    need(c.sendScoreButton, "sendScoreButton");
    need(c.closeButton, "closeButton");
    need(c.scrollViewContent, "scrollViewContent");
    need(c.rankingNodeTemplate, "rankingNodeTemplate");
    need(c.notFoundNodeTemplate, "notFoundNodeTemplate");
    return missing;
}

}  // namespace

void RankingController::Awake() {
    engine::Scene& scene = GetScene();
    auto* network = scene.GetService<RankingNetwork>();
    auto* scheduler = scene.GetService<engine::ReactiveScheduler>();
    if (const std::string missing = MissingFields(*this); !missing.empty()) {
        engine::Log::Warning("RankingController: the board lacks {0}; it stays closed", missing);
        return;
    }
    if (!network || !network->transport || !scheduler) {
        engine::Log::Warning(
            "RankingController: the scene has no network for the ranking; the board stays closed");
        return;
    }
    _localClock = network->localClock ? network->localClock : SystemLocalClock();
    // Must exist before the top-list subscription below wraps its handler; lists still queued when
    // the board is destroyed are then dropped instead of reaching a dead object.
    _mainThread = std::make_unique<MainThreadHandoff>(scheduler->SharedMainThread());

    // A copy, so the designer's settings stay as they were while the session file is replaced by
    // the scene's.
    RankingSettings settings = clientSettings;
    settings.sessionFile = network->sessionFile;
    RankingServices services;
    services.transport = network->transport;
    services.mainThread = scheduler->SharedMainThread();
    services.application = scene.GetService<engine::Application>();
    services.localClock = _localClock;
    _fbRanking = std::make_unique<FirebaseRanking>(databaseURL, std::move(settings), std::move(services));

    // The client reads a kept session while it is constructed, so this is already meaningful here;
    // only without one is a sign-in started.
    if (_fbRanking->IsSignIn()) {
        sendScoreButton->SetInteractable(true);
    } else {
        sendScoreButton->SetInteractable(false);
        _fbRanking->AnnoymousSignIn();
    }
    _signIn = _fbRanking->OnSignIn.Subscribe([this](bool signedIn) {
        if (signedIn) sendScoreButton->SetInteractable(true);
    });
    // The client may publish off the main thread; the rows are built on it, whatever the client does.
    _rankings = _fbRanking->OnGetRanking.Subscribe(
        _mainThread->Wrap([this](const std::vector<User>& list) { LoadRankingBoard(list); }));
    // Undoes the listener that ShowRanking added. Each opening adds one and each close click
    // removes the newest, so the two must stay paired or listeners pile up.
    _closeClicks =
        closeButton->OnClick().Subscribe([this](const engine::Unit&) { _fbRanking->FreeObserbe(); });
    _sendClicks = sendScoreButton->OnClick().Subscribe([this](const engine::Unit&) {
        // Switched off before the send starts, so a second click cannot start another one
        // alongside it.
        sendScoreButton->SetInteractable(false);
        SendScore();
    });
}

void RankingController::OnDestroy() {
    if (_fbRanking) _fbRanking->Destory();
}

bool RankingController::Reachable() const {
    const auto* app = GetScene().GetService<engine::Application>();
    // A scene without an Application counts as reachable, the same rule the client follows.
    return !app || app->Reachability() != engine::NetworkReachability::NotReachable;
}

void RankingController::ShowRanking(int bestScore) {
    if (!_fbRanking || !_fbRanking->IsSignIn()) return;
    _fbRanking->WaitForUpdateScore();
    // Kept because SendScoreEnumerator uploads this value, not the label's text.
    _bestScoreCache = bestScore;
    rankingCanvas->SetActive(true);
    highScoreLabel->SetText(std::to_string(bestScore));
    _fbRanking->GetTopsRank();
}

void RankingController::SendScore() {
    if (!_fbRanking) return;
    if (!Reachable()) {
        notificationLabel->SetText("No Network");
        return;
    }
    engine::StartRoutine(*this, SendScoreEnumerator());
}

void RankingController::OnCloseButtonClick() {
    if (closeButton) closeButton->SetInteractable(true);
}

// UpdateData waits one frame and does not promise that the write has finished, so "Finish Send"
// and the re-enabled button say nothing about its outcome. The last status text stays until a
// published list makes LoadRankingBoard show "Complete."
engine::Routine RankingController::SendScoreEnumerator() {
    sendScoreButton->SetInteractable(false);
    notificationLabel->SetText("Sending...");
    engine::Log::Info("Start Send");
    // Built before the await: GCC 12 mishandles temporaries made inside its operand.
    engine::Routine write =
        _fbRanking->UpdateData(User(nameInputField->Text(), _bestScoreCache, _localClock));
    co_await std::move(write);
    engine::Log::Info("Finish Send");
    sendScoreButton->SetInteractable(true);
    notificationLabel->SetText("Updating Board...");
}

void RankingController::LoadRankingBoard(const std::vector<User>& rankList) {
    engine::Scene& scene = GetScene();
    engine::Transform& content = scrollViewContent->GetTransform();
    // A destroyed row lingers until the end of the frame; switched off now, it takes no room in the
    // list and is not drawn in the frame that shows the new rows.
    const std::vector<engine::Transform*> children = content.Children();
    // Walks a copy of the child list, so changes to the hierarchy cannot disturb the loop. It also
    // clears a "not found" node, which is never recorded in _listItem.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::SceneObject& child = (*it)->Object();
        child.SetActive(false);
        scene.Destroy(child);
    }
    MaskOffOn();
    notificationLabel->SetText("Complete.");
    engine::Log::Info("データ取得 : {0}件", rankList.size());
    for (engine::SceneObject* row : _listItem) scene.Destroy(*row);
    _listItem.clear();

    if (rankList.empty()) {
        scene.Instantiate(*notFoundNodeTemplate, &content);
        return;
    }
    // Ranks are positions in the list as delivered, so equal scores still get different numbers:
    // 90, 90, 70 show as 1, 2, 3.
    int i = 1;
    for (const User& entry : rankList) {
        engine::SceneObject& node = scene.Instantiate(*rankingNodeTemplate, &content);
        _listItem.push_back(&node);
        // A template without a RankingRow still yields a node that is tracked in _listItem, only
        // with no texts filled in.
        if (auto* row = node.GetComponent<RankingRow>()) {
            if (row->numberLabel) row->numberLabel->SetText(std::to_string(i));
            if (row->nameLabel) row->nameLabel->SetText(entry.Name);
            if (row->scoreLabel) row->scoreLabel->SetText(std::to_string(entry.HighScore));
            row->rowIndex = i;
        }
        engine::Log::Info("Name:{0} Score:{1}", entry.Name, entry.HighScore);
        ++i;
    }
}

// Leaves the mask enabled whatever its state was before; without a parent or a Mask on it, nothing
// happens.
void RankingController::MaskOffOn() {
    engine::Transform* viewport = scrollViewContent->GetTransform().Parent();
    auto* mask = viewport ? viewport->Object().GetComponent<engine::Mask>() : nullptr;
    if (!mask) return;
    mask->SetEnabled(false);
    mask->SetEnabled(true);
}

}  // namespace game
