#pragma once
// The player's character: an animated skeleton (upper arm, forearm and hand joints per arm, moved by a
// pose driver from the animator's attack parameters), two rubber arms of segment bones with a fist each
// (trigger collider, ten hand models, one per era) and the attack behaviour that makes them punch.
struct LevelContext;

// Builds under context.player and fills context.attack, context.leftHands and context.rightHands; also
// hands the attack behaviour to the game manager and the level screen.
void BuildPlayerArms(LevelContext& context);
