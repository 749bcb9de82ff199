/*
 * Gathers shared literals as static members of one struct, so that other code can use a name
 * instead of repeating a number or a text. The struct has no run-time state of its own: its values
 * are fixed at compile time, and its only code joins a particle path and fills an element record.
 * Many texts are lookup keys that must match the names of templates, nodes and layers letter for
 * letter. The compiler can't check that, so a change here needs the same change there. Path
 * constants ending in a slash are prefixes that expect a name after them.
 */
#pragma once
// The game's compile-time constants: identity and screen, element kinds, node tags,
// collision-layer names, template paths, music and sound ids, particle effect names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The texts are plain character pointers: == between two of them compares addresses, so turn one
// side into a std::string_view or std::string to compare the content.
struct clGameDefs {
  // ---- identity, screen and timing ----
  static constexpr int32_t cAPP_ID = 90;
  static constexpr const char* cVERSION = "1.0";
  static constexpr const char* cAPP_NAME = "Velocrun";
  // 768 by 1024 is a portrait screen with a ratio of exactly 0.75, close to cASPECT_RATIO below
  // but not equal to it, so neither can stand in for the other.
  static constexpr int32_t cSCREEN_VIRTUAL_WIDTH = 768;
  static constexpr int32_t cSCREEN_VIRTUAL_HEIGHT = 1024;
  // Reference aspect for placing menu elements; deliberately not 0.75.
  static constexpr float cASPECT_RATIO = 0.7496617f;
  // At 60 frames a second one frame lasts about 16.7 ms.
  static constexpr int32_t cTARGET_FRAME_RATE = 60;
  // clGameData::mReset copies this into pGame.pSpeed, so each reset brings the speed back to 6.
  static constexpr float cGAME_SPEED_DEFAULT = 6.0f;
  static constexpr int32_t cNUMBER_PRODUCTS = 25;

  // ---- game element kinds (each has a playfield folder) ----
  static constexpr int32_t cGAME_ELEMENT_NULL = -1;
  // Kinds 0 to 6 run without a gap and can index a small table. The projectile and particle kinds
  // jump to 100 and 101, so a table covering them too would need 102 slots, and the null kind, -1,
  // must be caught before any indexing.
  static constexpr int32_t cGAME_ELEMENT_PLAYER = 0;
  static constexpr int32_t cGAME_ELEMENT_PLATFORM = 1;
  static constexpr int32_t cGAME_ELEMENT_ITEM = 2;
  static constexpr int32_t cGAME_ELEMENT_BARRIER = 3;
  static constexpr int32_t cGAME_ELEMENT_HAZARD = 4;
  static constexpr int32_t cGAME_ELEMENT_ENEMY = 5;
  static constexpr int32_t cGAME_ELEMENT_PROP = 6;
  static constexpr int32_t cGAME_ELEMENT_PROJECTILE = 100;
  static constexpr int32_t cGAME_ELEMENT_PARTICLE = 101;

  // ---- node tags ----
  static constexpr const char* cTAG_PLAYER = "Player";
  static constexpr const char* cTAG_PLATFORM = "Platform";
  static constexpr const char* cTAG_ITEM = "Item";
  static constexpr const char* cTAG_BARRIER = "Barrier";
  static constexpr const char* cTAG_HAZARD = "Hazard";
  static constexpr const char* cTAG_ENEMY = "Enemy";
  static constexpr const char* cTAG_PROP = "Prop";
  static constexpr const char* cTAG_PROJECTILE = "Projectile";
  // Also the name by which the race camera finds its own node.
  static constexpr const char* cTAG_CAMERA = "MainCamera";
  static constexpr const char* cTAG_SHIELD = "Shield";
  static constexpr const char* cTAG_GAME_META_COMMAND = "GameMetaCommand";
  static constexpr const char* cTAG_UP_BOOSTER = "UpBooster";
  static constexpr const char* cTAG_AVATAR_MESH_RENDERER = "AvatarMeshRenderer";
  static constexpr const char* cTAG_GRAPPLE = "Grapple";
  static constexpr const char* cTAG_VIDEO_ACTOR = "VideoActor";

  // ---- collision-layer names (masks are built from these) ----
  static constexpr const char* cLAYERMASK_MENU_CAMERA = "MenuCamera";
  // "Player" and "Enemy" are also node tags, but tags and layers are separate sets of names:
  // changing the constant of one leaves the other as it was.
  static constexpr const char* cLAYERMASK_PLAYER = "Player";
  static constexpr const char* cLAYERMASK_COLLISION = "Collision";
  static constexpr const char* cLAYERMASK_GROUND = "Ground";
  static constexpr const char* cLAYERMASK_SWIPE_CONTROL = "SwipeControl";
  static constexpr const char* cLAYERMASK_CURVES = "Curves";
  static constexpr const char* cLAYERMASK_BRIDGE_TRIGGER = "BridgeTrigger";
  static constexpr const char* cLAYERMASK_MARKER = "Marker";
  // Begins with a capital C, unlike its neighbours, and has to be spelled that way where it is
  // used.
  static constexpr const char* CLAYERMASK_PLATFORM_VISUAL = "PlatformVisual";
  // The layer's text is "PlayerWalls", longer than the constant's name suggests; search for the
  // text when matching it to the layer setup.
  static constexpr const char* cLAYERMASK_WALLS = "PlayerWalls";
  static constexpr const char* cLAYERMASK_ENEMY = "Enemy";
  static constexpr const char* cLAYERMASK_BULLET = "Bullet";
  static constexpr const char* cLAYERMASK_KEY = "Key";
  static constexpr const char* cLAYERMASK_PICKUP = "Pickup";
  static constexpr const char* cLAYERMASK_PICKUP_SOLID = "PickupSolid";
  static constexpr const char* cLAYERMASK_PLAYER_TRIGGER = "PlayerTrigger";
  static constexpr const char* cLAYERMASK_ENEMY_BULLET = "EnemyBullet";

  // ---- template resource paths and clone names ----
  static constexpr const char* cPREFAB_PLAYFIELD_PATH = "Playfield";
  // Same text as the path above, but a separate constant: the path locates the template and this
  // names the clone, so either can change alone.
  static constexpr const char* cPREFAB_PLAYFIELD_NAME = "Playfield";
  // This and the next constant are whole paths, with nothing to append, unlike the folder prefixes
  // below.
  static constexpr const char* cPREFAB_MENU_MAIN = "Menus/MenuMain";
  static constexpr const char* cPREFAB_MENU_PAUSED = "Menus/MenuPaused";
  // Followed by cPREFAB_MANAGER_GAME_NAME it gives "Managers/GameManager". The slash belongs to
  // the prefix, so the joining code must not add another.
  static constexpr const char* cPREFAB_MANAGER_PATH = "Managers/";
  // With cPREFAB_ENGINE_NAME it gives "Game/Engine", the template from which the race engine's
  // node is cloned.
  static constexpr const char* cPREFAB_GAME_PATH = "Game/";
  // This and the shop path spell out "Game/" again instead of building on cPREFAB_GAME_PATH, so
  // moving that folder means changing all three.
  static constexpr const char* cPREFAB_GAME_PLAYERS_PATH = "Game/Players/";
  static constexpr const char* cPREFAB_SHOP_PLAYERS_PATH = "Game/Shop/";
  static constexpr const char* cPREFAB_MANAGER_PROFILE_NAME = "ProfileManager";
  static constexpr const char* cPREFAB_MANAGER_ASSET_NAME = "AssetManager";
  static constexpr const char* cPREFAB_MANAGER_PATTERN_NAME = "PatternManager";
  static constexpr const char* cPREFAB_MANAGER_SCENE_NAME = "SceneManager";
  static constexpr const char* cPREFAB_MANAGER_GAME_NAME = "GameManager";
  static constexpr const char* cPREFAB_MANAGER_SOUND_NAME = "SoundManager";
  static constexpr const char* cPREFAB_MANAGER_AD_NAME = "AdManager";
  static constexpr const char* cPREFAB_MANAGER_NEWS_NAME = "NewsManager";
  static constexpr const char* cPREFAB_HUD_NAME = "HUD";
  static constexpr const char* cPREFAB_ENGINE_NAME = "Engine";
  static constexpr const char* cPREFAB_PLAYER_NAME = "Player";
  static constexpr const char* cPREFAB_DISPENSER_NAME = "Dispenser";
  static constexpr const char* cPREFAB_TUTORIAL_NAME = "Tutorial";
  // Prefix of every particle template: effect N is "Particles/PAR_" + N.
  static constexpr const char* cPREFAB_PARTICLE_PATH = "Particles/PAR_";

  // ---- music ----
  static constexpr int32_t cMUSIC_DEFAULT = 0;
  // The two leading digits repeat the music id, "00" for 0 and "01" for 1; keep number and name in
  // step when adding a track.
  static constexpr const char* cMUSIC_NAME_DEFAULT = "00_Default";
  static constexpr int32_t cMUSIC_GAME = 1;
  static constexpr const char* cMUSIC_NAME_GAME = "01_Game";

  // ---- sound effects: indices into the sound manager's effect list ----
  static constexpr int32_t cSOUND_CLICK_TAP = 0;
  // The sound ids run from 0 to 33 without a gap and stand for positions in that list. An entry
  // inserted in the middle of the list would shift every later sound to a wrong id, so a new one
  // goes at the end, as 34.
  static constexpr int32_t cSOUND_HAPTIC_DBG_L = 1;
  static constexpr int32_t cSOUND_HAPTIC_DBG_M = 2;
  static constexpr int32_t cSOUND_HAPTIC_DBG_H = 3;
  static constexpr int32_t cSOUND_COIN = 4;
  static constexpr int32_t cSOUND_UPGRADE_SKILL = 5;
  static constexpr int32_t cSOUND_WOOD_DESTROYED = 6;
  static constexpr int32_t cSOUND_HEALTH = 7;
  static constexpr int32_t cSOUND_PLAYER_HIT = 8;
  static constexpr int32_t cSOUND_COLLECT = 9;
  static constexpr int32_t cSOUND_CHEST = 10;
  static constexpr int32_t cSOUND_KILL_LEVEL_CHANGE = 11;
  static constexpr int32_t cSOUND_LOCKED_DOOR = 12;
  static constexpr int32_t cSOUND_USE_KEY = 13;
  static constexpr int32_t cSOUND_OPEN_DOOR = 14;
  static constexpr int32_t cSOUND_COIN_DROP = 15;
  static constexpr int32_t cSOUND_RICOCHET = 16;
  static constexpr int32_t cSOUND_ENEMY_DIES = 17;
  static constexpr int32_t cSOUND_ENEMY_HIT = 18;
  static constexpr int32_t cSOUND_METAL_BARREL_IMPACT = 19;
  static constexpr int32_t cSOUND_BULLET_ON_METAL = 20;
  static constexpr int32_t cSOUND_BULLET_ON_WOOD = 21;
  static constexpr int32_t cSOUND_BULLET_ON_BODY = 22;
  static constexpr int32_t cSOUND_THUMP = 23;
  static constexpr int32_t cSOUND_BULLET_ON_METAL_HEAVY = 24;
  static constexpr int32_t cSOUND_ELECTRIC = 25;
  static constexpr int32_t cSOUND_JUNK_DESTROYED = 26;
  static constexpr int32_t cSOUND_BULLET_ON_RAY = 27;
  static constexpr int32_t cSOUND_EXPLOSION_NUCLEAR = 28;
  static constexpr int32_t cSOUND_EXPLOSION_SMALL = 29;
  static constexpr int32_t cSOUND_EXPLOSION_BIG = 30;
  static constexpr int32_t cSOUND_SWORD = 31;
  static constexpr int32_t cSOUND_SHOOT_ARROW = 32;
  static constexpr int32_t cSOUND_BURN = 33;

  // ---- particle effects (templates "Particles/PAR_" + name); empty = no effect ----
  static constexpr const char* cPARTICLE_NULL = "";
  // The names leave out the "Particles/PAR_" prefix; a full path handed to mParticlePath would get
  // the prefix twice.
  static constexpr const char* cPARTICLE_ENEMY_A_EXPLODE_LV1 = "EnemyAExplodeLv1";
  static constexpr const char* cPARTICLE_ENEMY_A_EXPLODE_LV2 = "EnemyAExplodeLv2";
  static constexpr const char* cPARTICLE_ENEMY_E_EXPLODE_LV1 = "EnemyEExplodeLv1";
  static constexpr const char* cPARTICLE_PLAYER_EXPLODE = "PlayerExplode";
  // Shorter text than the constant's name: the template is "Particles/PAR_Flash".
  static constexpr const char* cPARTICLE_SCREEN_FLASH = "Flash";
  static constexpr const char* cPARTICLE_BULLET_HIT = "BulletHit";
  static constexpr const char* cPARTICLE_ENEMY_BULLET_HIT = "EnemyBulletHit";
  static constexpr const char* cPARTICLE_INVENTORY_SLOT_FLASH = "InventorySlotFlash";
  static constexpr const char* cPARTICLE_COLLECT_COIN = "CollectCoin";
  static constexpr const char* cPARTICLE_BARREL_EXPLODE = "BarrelExplode";
  static constexpr const char* cPARTICLE_OPEN_CHEST = "OpenChest";
  static constexpr const char* cPARTICLE_OPEN_DOOR = "OpenDoor";
  static constexpr const char* cPARTICLE_KILL_LEVEL_EXPLOSION = "PlayerKillLevelExplosion";
  static constexpr const char* cPARTICLE_EN_G_LAND_MINE_EXPLODE = "EN_G_LandMineExplode";
  static constexpr const char* cPARTICLE_EN_G_EXPLOSION_STAR_SMOKE = "EN_G_ExplosionStarSmoke";
  static constexpr const char* cPARTICLE_EN_G_GENERIC_EXPLOSION = "EN_G_GenericExplosion";
  // The word order differs between the constant and its text, "EN_G_ExplosionSmall"; the text is
  // what has to match the template.
  static constexpr const char* cPARTICLE_EN_G_SMALL_EXPLOSION = "EN_G_ExplosionSmall";
  static constexpr const char* cPARTICLE_EN_G_EXPLOSIVE_SMOKE = "EN_G_ExplosiveSmoke";
  // These four carry capitals and underscores in the text itself, so the wood one resolves to
  // "Particles/PAR_MMBI_WOOD".
  static constexpr const char* cPARTICLE_MMBI_SOFT_BODY = "MMBI_SOFT_BODY";
  static constexpr const char* cPARTICLE_MMBI_WOOD = "MMBI_WOOD";
  static constexpr const char* cPARTICLE_MMBI_METAL = "MMBI_METAL";
  static constexpr const char* cPARTICLE_MMBI_ELECTRIC = "MMBI_ELECTRIC";
  static constexpr const char* cPARTICLE_WOOD_SHARDS = "WoodShards";
  static constexpr const char* cPARTICLE_BROKEN_SAW = "BrokenSaw";
  static constexpr const char* cPARTICLE_NUKE = "Nuke";
  static constexpr const char* cPARTICLE_CONCRETE_BROKEN = "ConcreteBroken";
  static constexpr const char* cPARTICLE_SPLATTER_A = "SplatterA";
  static constexpr const char* cPARTICLE_SPLATTER_B = "SplatterB";
  static constexpr const char* cPARTICLE_SPLATTER_C = "SplatterC";
  static constexpr const char* cPARTICLE_SPLATTER_D = "SplatterD";
  static constexpr const char* cPARTICLE_RESPAWN = "RespawnPlayer";
  static constexpr const char* cPARTICLE_CONFETTI_CELEBRATION = "ConfettiCelebration";
  static constexpr const char* cPARTICLE_BUTTON_SELECTION = "ButtonSelection";
  static constexpr const char* cPARTICLE_FAST_FEEDBACK_GLOW = "FastFeedbackGlow";
  static constexpr const char* cPARTICLE_SPEED_BOOST_PLAYER = "SpeedBoostPlayer";

  // The template path of a particle effect: "Particles/PAR_" + name.
  static std::string mParticlePath(std::string_view aName) {
    // The view is copied into a std::string first because the two types have no common + in C++17
    // or C++20. "CollectCoin" gives "Particles/PAR_CollectCoin"; neither the name nor the
    // existence of the template is checked.
    return std::string(cPREFAB_PARTICLE_PATH) + std::string(aName);
  }

  // A game element: id, display name and the resource path of its template.
  struct stElementDef {
    int32_t pID = 0;
    std::string pName;
    std::string pAssetPath;
    // The texts are taken by value and moved into place, which spares a copy when the caller
    // passes temporaries. Declaring this constructor also removes the implicit default one, so a
    // record can't be made without its three values, and operations that default-construct
    // elements, such as resizing a vector by count alone, won't compile for it.
    stElementDef(int32_t aID, std::string aName, std::string aAssetPath)
        : pID(aID), pName(std::move(aName)), pAssetPath(std::move(aAssetPath)) {}
  };
};
