#pragma once
// Registers every type of the race with the template type registry; once at start-up, before
// any race template loads. Each area of the race registers its own types.

void registerRaceTypes();

void registerDirectorTypes();   // engine loop, track assembly, race director, level table
void registerCarTypes();        // player's car, race camera
void registerStageTypes();      // video stage and actors, road, themes, randomizers
void registerActorTypes();      // actor pool, coins, dispenser, bots, spawn regions, contacts
void registerEffectTypes();     // effects hub, particle clean-up, trails, text particles
void registerInterfaceTypes();  // in-race interface, gold trails, HUD, rising texts
void registerHostileTypes();    // boss jeep, gunmen, obstacles, shots, health bars, sentries
void registerGearTypes();       // weapons, inventory, moving decorations
void registerTutorialTypes();   // tutorial overlay
void registerGhostTypes();      // the ghost of the best run
