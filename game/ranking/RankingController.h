#pragma once
// The online ranking board: a canvas with the best score to send, a name field, send and close
// buttons, a status line and a scrolling list of the five best entries. It makes its ranking client
// when it is created (signing in anonymously unless a session was kept) and drops it with itself;
// the send button is usable only while the client is signed in. The game screens open it with the
// current best score; it then follows the top list live, sends the best score under the typed name
// on request and rebuilds its rows whenever the client publishes a list.
//
// The scene sets every designer field and the settings before play; the client's network comes
// from the scene's RankingNetwork service, its main-thread queue from the ReactiveScheduler and the
// reachability from the Application. Without those (a scene that has no network) the board never
// opens. Nothing here hides the board: the scene wires the close button for that.
//
// Threads: main thread only. Top lists may reach the board off the main thread; it moves them onto
// the main thread before it touches the UI. OnSignIn is taken on the thread the client publishes it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "game/ranking/FirebaseRanking.h"
#include "game/ranking/User.h"

namespace engine {
class Button;
class InputField;
class RectTransform;
class SceneObject;
class Text;
struct Template;
}  // namespace engine

namespace game {

class MainThreadHandoff;

class RankingController : public engine::Component {
  public:
    RankingController();
    ~RankingController() override;

    // Designer-set, in this order (non-owning; the scene's objects and templates).
    engine::SceneObject* rankingCanvas = nullptr;  // the board; activated to open it
    engine::Text* highScoreLabel = nullptr;        // the best score a send uploads
    engine::Text* notificationLabel = nullptr;     // status of sending and loading
    engine::InputField* nameInputField = nullptr;
    engine::Button* sendScoreButton = nullptr;
    engine::Button* closeButton = nullptr;
    // The scroll view's content, parent of the rows; its own parent carries the list's Mask.
    engine::RectTransform* scrollViewContent = nullptr;
    const engine::Template* rankingNodeTemplate = nullptr;   // one row; carries a RankingRow
    const engine::Template* notFoundNodeTemplate = nullptr;  // placed for a list without entries

    // The database URL setting and the client's other settings (its session file comes from the
    // scene's RankingNetwork).
    std::string databaseURL;
    RankingSettings clientSettings;

    // Makes the client and subscribes to sign-in, top lists and the two buttons.
    void Awake() override;
    void OnDestroy() override;

    // Opens the board with the best score to send: only while signed in, else nothing happens.
    void ShowRanking(int bestScore);
    // Sends the cached best score under the typed name; without network shows "No Network".
    void SendScore();
    // Makes the close button interactable.
    void OnCloseButtonClick();

    // For tests and the autoplay bot: the client (none when the scene has no network), the rows of
    // the last list shown, and the score a send would upload.
    FirebaseRanking* Ranking() const { return _fbRanking.get(); }
    const std::vector<engine::SceneObject*>& Rows() const { return _listItem; }
    int BestScoreCache() const { return _bestScoreCache; }

  private:
    bool Reachable() const;
    engine::Routine SendScoreEnumerator();
    void LoadRankingBoard(const std::vector<User>& rankList);
    void MaskOffOn();

    std::unique_ptr<FirebaseRanking> _fbRanking;
    int _bestScoreCache = 0;
    std::vector<engine::SceneObject*> _listItem;
    LocalClock _localClock;
    std::unique_ptr<MainThreadHandoff> _mainThread;  // the top lists' way onto the main thread
    engine::Subscription _signIn;
    engine::Subscription _rankings;
    engine::Subscription _closeClicks;
    engine::Subscription _sendClicks;
};

}  // namespace game
