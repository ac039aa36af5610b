#pragma once
// Enemies and bullets in one list, newest first.

enum class MobileKind : int { Enemy = 0, Bullet = 1 };

struct Mobile {
    MobileKind kind = MobileKind::Enemy;
    float x = 0.0f;           // left edge
    float y = 0.0f;           // bottom edge
    float vx = 0.0f;          // bullets only
    float vy = 0.0f;
    float stunTimer = 0.0f;   // enemies only: slowed while above 0
    float size = 0.0f;
    Mobile* next = nullptr;
};

struct MobileList {
    Mobile* mobiles = nullptr;   // head: the newest record
};
extern MobileList mobileList;

// Whether a corner of rectangle A lies strictly inside rectangle B.
bool cornerInside(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh);
// Releases one enemy near the player (or none, if no spot in the world is found).
void spawnEnemy();
// Fires a bullet from the centre of the box toward the pointer and applies the recoil.
void spawnBullet(float x, float y, float w, float h, float& svx, float& svy, int mx, int my);
// Advances every mobile by dt ms with all collision rules.
void updateMobiles(int dt);
// Removes every record.
void freeMobiles();
