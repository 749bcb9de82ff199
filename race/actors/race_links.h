#pragma once
// What the actors ask of the rest of the race: the race engine and its collaborators, the
// race director, the in-race interface and the effects hub. One place for every call out of
// this folder into the director, interface and effects areas.
#include <cstdint>

#include "platform/math/vec.h"
#include "platform/scene/handle.h"

class clEnemyDispenser;
class clEnemyFactory;
class clMaestro;
class clJumper;
class clEnemy_A;

namespace actor_links {
// The race engine's node, or null without an engine.
vr::SceneNode* engineNode();
// The race engine's collaborators; none without an engine.
vr::Ref<clEnemyDispenser> engineDispenser();
vr::Ref<clEnemyFactory> engineFactory();
vr::Ref<clMaestro> engineMaestro();
vr::Ref<clJumper> engineJumper();
// The class-wide race flags: the race is live; the race's time scale.
bool gameIsLive();
float scrollFactor();

// The race director: in its idle state; bot registration (gives the bot its ioPlayerID); the
// finish mark; the next way point ahead of z (the finish mark past the last); the stage's
// finish line; the kill and snack events. Null director: false, nothing, null.
bool maestroIsIdle(const vr::Ref<clMaestro>& aMaestro);
void registerBot(const vr::Ref<clMaestro>& aMaestro, clEnemy_A* aBot);
vr::SceneNode* exitMark(const vr::Ref<clMaestro>& aMaestro);
vr::SceneNode* nextWayPoint(const vr::Ref<clMaestro>& aMaestro, float aZ);
vr::SceneNode* finishLine(const vr::Ref<clMaestro>& aMaestro);
// How many of the race's bots have finished and parked past the line.
int32_t botsParked(const vr::Ref<clMaestro>& aMaestro);
void enemyKilled(const vr::Ref<clMaestro>& aMaestro, int32_t aEnemyID);
void playerGotSnack(const vr::Ref<clMaestro>& aMaestro, int32_t aPlatformID);

// A gold trail from a world position to the interface's gold counter.
void goldTrail(vr::Vec3 aWorldPos);
// The capped coin sound of the effects hub.
void playCoinSound();
}  // namespace actor_links
