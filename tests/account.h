#pragma once

#include <QList>

#include <cstdlib>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace vz::test {

// This process acts as another account (its effective user, group and
// supplementary groups) for the life of the guard: how a test run as root
// sees a class folder as a pupil or a teacher sees it.
class ActingAs {
public:
    ActingAs(uid_t uid, gid_t gid, const QList<gid_t> &groups = {})
    {
        m_groups.resize(::getgroups(0, nullptr));
        if (::getgroups(int(m_groups.size()), m_groups.data()) != int(m_groups.size())
            || ::setgroups(size_t(groups.size()), groups.data()) != 0 || ::setegid(gid) != 0 || ::seteuid(uid) != 0)
            std::abort();
    }
    ~ActingAs()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(size_t(m_groups.size()), m_groups.data()) != 0)
            std::abort();
    }
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;

    static bool possible() { return ::geteuid() == 0; }

private:
    QList<gid_t> m_groups;
};

// Accounts of a class for the tests: none of them exists, as none needs to.
inline constexpr gid_t kTeachers = 60100;
inline constexpr uid_t kPupil = 60001;
inline constexpr uid_t kTeacher = 60002;

} // namespace vz::test
