#pragma once

#include <string>

namespace frosk {

// Level number, score and the counters the HUD shows. Every operation returns
// the HUD text of the value it concerns.
class GameState {
public:
    GameState() = default;
    virtual ~GameState() = default;

    std::string addScore();
    std::string targetHit();
    std::string cakeThrown();
    std::string levelText() const;
    std::string scoreText() const;
    std::string targetsText() const;
    std::string cakesText() const;
    // The status in the HUD's words: "In process", "YOU WIN !", "GAME OVER !".
    std::string statusText() const;

    // The counters of a won level's change: the next number with fewer cakes,
    // the score kept.
    void startNextLevel();

    // Fewer cakes each level: 20, 18, 16, 14, 12, and never below 10.
    static int cakesForLevel(int level);

    int level = 1;
    int score = 0;
    int targetsLeft = 10;
    int cakesLeft = 20;
    // How the level stands: played, won (every target hit) or lost (out of
    // time, or of cakes with none in the air).
    enum Status { inProcess, won, lost };
    Status status = inProcess;
};

} // namespace frosk
