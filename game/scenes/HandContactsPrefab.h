#pragma once
// The hand contacts of the player: the aiming trigger in front of the character (PunchPositionController)
// that moves the shared aim point to the object in reach, and the contact component on each fist
// (LeftHandDetection) that turns a landing punch into a hit.
struct LevelContext;

// Needs the player's arms (BuildPlayerArms): reads context.attack for the fists. Puts the aim point
// context.target under the character, so that the punches follow the steering.
void BuildHandContacts(LevelContext& context);
