// The whole body's centre and momenta of a dynamic link tree read from the
// links one by one, a check on the momentum matrices the balance rows use.
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/ik/fbik_dynamic_link_tree.h"
#include "qmgl/model/pose/pose.h"

namespace qmgl {

Math::Vector4 CFbIkDynamicLinkTree::GetRootCenterOfMass()
{
    if (m_linkCount == 0)
        return Math::Vector4{};
    UpdateMassProperties(false);
    return Dynamic(0)->subtreeCom;
}

void CFbIkDynamicLinkTree::GetMomenta(Math::Vector4* linearSum, Math::Vector4* angularSum,
                                      Math::Vector4* linearMatrix, Math::Vector4* angularMatrix)
{
    Math::Vector4 p{};
    Math::Vector4 l{};
    if (m_linkCount > 0) {
        UpdateMassProperties(true);
        const Math::Vector4 centre = Dynamic(0)->subtreeCom;
        for (int32_t i = 0; i < m_linkCount; ++i) {
            const CFbIkDynamicLink* link = Dynamic(i);
            Math::Vector4 v;
            Math::Vector4 w;
            if (!LinkVelocity(i, link->com, &v, &w))
                continue;
            const Math::Vector4 momentum = v * link->mass;
            // The link's own spin: R D R^T w, R's rows the link's axes.
            Math::Matrix44 axes;
            Math::MatrixFromQuaternion(&axes, m_pose->GetModelJoint(link->GetJoint())->rotation);
            Math::Vector4 spin{};
            for (int k = 0; k < 3; ++k)
                spin = spin + axes.r[k] * (link->moments[k] * Math::Dot3(axes.r[k], w));
            spin.w = 0.0f;
            p = p + momentum;
            l = l + Math::Cross3(link->com - centre, momentum) + spin;
        }
    }
    p.w = l.w = 0.0f;
    *linearSum = p;
    *angularSum = l;
    GetComVelocity(linearMatrix);
    GetAngularMomentum(angularMatrix);
}

}  // namespace qmgl
