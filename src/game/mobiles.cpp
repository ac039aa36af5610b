/*
 * Moves and collides enemies and bullets kept in one singly linked list, whose records are created
 * with new and deleted here. updateMobiles walks the list from its head and gives each record it
 * reaches a turn. A turn may delete its own record or another one, so removeMobile and the walk
 * share pendingVisit. Turns also empty grid cells, and enemies head for playerBox and report a
 * touch through scoreState.playerHit.
 */
#include "game/mobiles.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/camera.hpp"
#include "world/grid.hpp"

MobileList mobileList;

namespace {

constexpr float enemySize = 0.75f;
constexpr float bulletSize = 0.2f;
constexpr float enemySpeed = 0.006f;
constexpr float stunnedSpeed = 0.0009f;
constexpr float stunTime = 2000.0f;
constexpr float mergeCap = 4.0f;
constexpr float bulletSpeed = 0.03f;
constexpr float recoilShare = 0.25f;
constexpr float bulletFallLimit = -0.035f;
constexpr double hitLoss = 0.3005859375;   // taken off the square of the size
constexpr float deathSize = 0.7875f;
constexpr int firstSpawnRadius = 50;
// In small worlds every spot may fall outside: the release is given up after this many draws of a
// spot, or sooner once the radius has fallen so far that every spot lies below the world.
constexpr int spawnAttemptLimit = 1000;

// The record the pass of updateMobiles visits next; kept valid by removeMobile.
Mobile* pendingVisit = nullptr;

void pushMobile(Mobile* m)
{
    m->next = mobileList.mobiles;
    mobileList.mobiles = m;
}

void removeMobile(Mobile* m)
{
    // Walks the links rather than the records, so the head is unlinked the same way as any other
    // record.
    for (Mobile** link = &mobileList.mobiles; *link != nullptr; link = &(*link)->next) {
        if (*link == m) {
            *link = m->next;
            // Without this the pass would go on to a deleted record when a turn removes the one
            // that is next in line.
            if (pendingVisit == m) pendingVisit = m->next;
            delete m;
            return;
        }
    }
}

bool isBullet(const Mobile& m) { return m.kind == MobileKind::Bullet; }

// Clears the first Block (else BlueCube) under the square; true when one was cleared.
bool destroyCellUnder(float x, float y, float size)
{
    CellHit hit = findCellInRect(x, y, size, size, CellCode::Block);
    if (!hit.found) hit = findCellInRect(x, y, size, size, CellCode::BlueCube);
    if (hit.cell == nullptr) return false;
    *hit.cell = CellCode::Empty;
    return true;
}

// The fall speed is limited before the move, so gravity takes a bullet down by at most 0.7 in a 20
// ms tick. Every removal of b is followed by a return, as b is gone by then.
void bulletTurn(Mobile* b, int dt)
{
    b->vy = float(double(b->vy) - double(world.gravityPerMs2) * dt);
    if (b->vy < bulletFallLimit) b->vy = bulletFallLimit;
    b->x = float(double(b->x) + double(b->vx) * dt);
    b->y = float(double(b->y) + double(b->vy) * dt);
    // Border cells do not stop a bullet; leaving the world does.
    if (!inWorld(b->x, b->y, bulletSize, bulletSize) || destroyCellUnder(b->x, b->y, b->size)) {
        removeMobile(b);
        return;
    }
    for (Mobile* e = mobileList.mobiles; e != nullptr; e = e->next) {
        if (isBullet(*e) || !cornerInside(b->x, b->y, b->size, b->size, e->x, e->y, e->size, e->size)) continue;
        removeMobile(b);
        const float square = e->size * e->size;
        // A fresh enemy of 0.75 drops to about 0.51 and dies at once. Two merged ones, about 1.06,
        // drop to 0.91 and survive, then to 0.72 and die.
        e->size = float(std::sqrt(double(square) - hitLoss));
        if (e->size < deathSize) removeMobile(e);
        return;
    }
}

void enemyTurn(Mobile* e, int dt)
{
    float speed = enemySpeed;
    // Tested before it is reduced, so a stun of 2000 ms slows 100 turns of 20 ms, starting with
    // the turn after the one that set it.
    if (e->stunTimer > 0.0f) {
        e->stunTimer -= float(dt);
        speed = stunnedSpeed;
    }

    const Box target = playerBox();
    const float dx = target.x - e->x;
    const float dy = target.y - e->y;
    const float d = float(std::sqrt(double(dx) * dx + double(dy) * dy));
    // Scales the offset to a step of speed * dt whatever the distance: 0.12 in 20 ms at full
    // speed. At distance 0 the enemy stays put instead of dividing by zero.
    const float k = d > 0.0f ? float(double(speed) / d) : 0.0f;
    e->x = float(double(e->x) + double(dx) * k * dt);
    e->y = float(double(e->y) + double(dy) * k * dt);

    if (inWorld(e->x, e->y, e->size, e->size) && destroyCellUnder(e->x, e->y, e->size)) e->stunTimer = stunTime;

    if (cornerInside(target.x, target.y, target.sizeX, target.sizeY, e->x, e->y, e->size, e->size))
        scoreState.playerHit = true;

    for (Mobile* o = mobileList.mobiles; o != nullptr; o = o->next) {
        if (o == e || !cornerInside(e->x, e->y, e->size, e->size, o->x, o->y, o->size, o->size)) continue;
        // On equal sizes the other record is kept and e is deleted, so nothing may touch e after
        // the removal.
        Mobile* keeper = e->size > o->size ? e : o;
        Mobile* eaten = keeper == e ? o : e;
        // Areas add up: two of 0.75 give about 1.06, until mergeCap stops the growth.
        const float grown = float(std::sqrt(double(e->size) * e->size + double(o->size) * o->size));
        keeper->size = std::min(grown, mergeCap);
        removeMobile(eaten);
        return;
    }
}

}  // namespace

// Touching edges do not count. The order of the rectangles matters: if A encloses B, no corner of
// A lies inside B and the result is false.
bool cornerInside(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh)
{
    const float right = bx + bw;
    const float top = by + bh;
    const float cornersX[4] = {ax, ax + aw, ax + aw, ax};
    const float cornersY[4] = {ay, ay, ay + ah, ay + ah};
    for (int i = 0; i < 4; ++i) {
        if (bx < cornersX[i] && cornersX[i] < right && by < cornersY[i] && cornersY[i] < top) return true;
    }
    return false;
}

void spawnEnemy()
{
    const Box target = playerBox();
    int c = firstSpawnRadius;
    // The highest spot an attempt can draw is c + 5 above the player.
    for (int attempt = 0; attempt < spawnAttemptLimit && target.y + float(c + 5) >= 0.0f; ++attempt) {
        const int sign = (std::rand() % 2 != 0) ? 1 : -1;
        // The first attempt lands 30 to 70 to either side and 25 to 55 above the player; each
        // later one shifts these ranges by one as c falls.
        const float x = target.x + float(sign * (c + std::rand() % 41 - 20));
        const float y = target.y + float(c + std::rand() % 31 - 25);
        --c;
        if (inWorld(x, y, enemySize, enemySize)) {
            Mobile* e = new Mobile;
            e->kind = MobileKind::Enemy;
            e->x = x;
            e->y = y;
            e->size = enemySize;
            pushMobile(e);
            return;
        }
    }
}

void spawnBullet(float x, float y, float w, float h, float& svx, float& svy, int mx, int my)
{
    Mobile* b = new Mobile;
    b->kind = MobileKind::Bullet;
    b->size = bulletSize;
    b->x = x + 0.5f * w;
    b->y = y + 0.5f * h;
    pushMobile(b);

    const PixelPoint start = projectPoint(b->x, b->y, 0.0f);
    const int dx = mx - start.px;
    // Screen rows grow downward and world y upward, so this difference is reversed.
    const int dy = start.py - my;
    // 64 bits: far from the pointer (before the camera first follows the player) the squares overflow an int.
    const long long squared = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
    const float d = float(std::sqrt(double(squared)));
    const float k = d > 0.0f ? float(double(bulletSpeed) / d) : 0.0f;
    // The bullet adds the shooter's own speed to its own, and the recoil takes a quarter of that
    // sum. From rest, a shot straight to the right flies at 0.03 and leaves the shooter at
    // -0.0075.
    b->vx = float(double(svx) + double(dx) * k);
    b->vy = float(double(svy) + double(dy) * k);
    svx = float(double(svx) - double(recoilShare) * b->vx);
    svy = float(double(svy) - double(recoilShare) * b->vy);
}

void updateMobiles(int dt)
{
    for (Mobile* m = mobileList.mobiles; m != nullptr; m = pendingVisit) {
        pendingVisit = m->next;
        if (isBullet(*m))
            bulletTurn(m, dt);
        else
            enemyTurn(m, dt);
    }
    pendingVisit = nullptr;
}

// Does not adjust pendingVisit, so it must not be called during updateMobiles.
void freeMobiles()
{
    while (mobileList.mobiles != nullptr) {
        Mobile* m = mobileList.mobiles;
        mobileList.mobiles = m->next;
        delete m;
    }
}
