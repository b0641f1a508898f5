#pragma once
// The parts of a level around the punching arms: the scrolling ground of the track, the swerve steering
// of the character, the cursor hand on the interface, the run camera's rig and shake, and the finish
// zone's list of cubes.
struct LevelContext;

void BuildSteeringAndGround(LevelContext& context);
