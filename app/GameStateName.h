#pragma once
// The open level's game state by name ("Start", "InGame", "NextGame", "GameOver"), or "none" when no level's
// GameManager stands: how the measuring tools say at what moment of a level a frame fell.
namespace app {

const char* CurrentGameStateName();

}  // namespace app
