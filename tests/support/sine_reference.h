#pragma once

#include <QtGlobal>

#include <bit>
#include <cmath>
#include <limits>

// A double argument and its sine, correctly rounded.
struct SineCase {
    double X;
    double Sine;
};

// Arguments near multiples of π, where the reduction by π decides every bit: the two doubles
// closest to a multiple of π in each binade from 2 to 2^63, and those where a search found a
// vector library's sine (the program's former kernel) or the C library's more than 1 ulp from
// the correctly rounded value. Their sines were taken outside this program, to 2500 bits with
// mpmath (each at least 10^-5 ulp from a rounding boundary), and rounded once.
inline constexpr SineCase SineHardCases[] = {
    {0x1.921fb54442d19p+1, -0x1.72cece675d1fdp-52}, {0x1.921fb54442d19p+2, 0x1.72cece675d1fdp-51},
    {0x1.921fb54442d19p+3, 0x1.72cece675d1fdp-50}, {0x1.f6a7a2955385fp+3, -0x1.4f8282013467cp-50},
    {0x1.c463abeccb2bcp+4, -0x1.6128a83448c3cp-49}, {0x1.f6a7a2955385fp+4, 0x1.4f8282013467cp-49},
    {0x1.ab41b09886feap+5, -0x1.a7eeed374bc71p-50}, {0x1.dd85a7410f58dp+5, -0x1.6156546afa570p-50},
    {0x1.6c6cbc45dc8dep+6, -0x1.6d61b58c99c43p-60}, {0x1.9eb0b2ee64e81p+6, 0x1.19abb2567f739p-51},
    {0x1.9eb0b2ee64e81p+7, -0x1.19abb2567f739p-50}, {0x1.2a738888a9978p+8, 0x1.195059e91c4d2p-50},
    {0x1.e0a9e6ab97de7p+8, 0x1.1899a90e56004p-50}, {0x1.4b7022674312bp+9, 0x1.17e2f8338fb35p-50},
    {0x1.00d3404518acdp+10, 0x1.1675967e03199p-50}, {0x1.b7099e6806f3cp+10, 0x1.139ad312e9e61p-50},
    {0x1.91bb2d56f1c0dp+11, 0x1.0de54c3cb77f0p-50}, {0x1.23f8c5bcf003ep+12, 0x1.082fc5668517fp-50},
    {0x1.da2f23dfde4adp+12, 0x1.f9896f7440939p-51}, {0x1.4832c1016648ep+13, 0x1.e2b3541b76f75p-51},
    {0x1.fe691f24548fdp+13, 0x1.b5071d69e3becp-51}, {0x1.5a4fbea3a16b6p+14, 0x1.875ae6b850864p-51},
    {0x1.635e3d74befcap+15, 0x1.a15417e407485p-52}, {0x1.67e57cdd4dc54p+16, -0x1.396f53352c401p-52},
    {0x1.65a1dd290660fp+17, 0x1.049c6e4971285p-51}, {0x1.65a1dd290660fp+18, -0x1.049c6e4971285p-50},
    {0x1.bf9b3c6059d24p+18, 0x1.6c8132f84c309p-51}, {0x1.39c6fd67805a7p+19, 0x1.988efe18ff83fp-54},
    {0x1.93c05c9ed3cbcp+19, -0x1.065d73720c4f9p-51}, {0x1.39c6fd67805a7p+20, -0x1.988efe18ff83fp-53},
    {0x1.39c6fd67805a7p+21, -0x1.988efe18ff83fp-52}, {0x1.9eb7148f354d6p+21, -0x1.d0afa32c646cap-54},
    {0x1.39c6fd67805a7p+22, -0x1.988efe18ff83fp-51}, {0x1.049143d78d809p+23, 0x1.5e7909b372f66p-51},
    {0x1.d3ecce1f28274p+23, 0x1.d49a41d0b3b67p-52}, {0x1.b951f1572eba5p+24, 0x1.f54f5227a4e84p-59},
    {0x1.4456bdcf64b08p+25, -0x1.ccc504881522dp-52}, {0x1.b951f1572eba5p+25, -0x1.f54f5227a4e84p-58},
    {0x1.1726926f7c621p+26, 0x1.dc6f7f19524a1p-52}, {0x1.b951f1572eba5p+26, -0x1.f54f5227a4e84p-57},
    {0x1.683c41e3558e3p+27, 0x1.ec19f9aa8f715p-52}, {0x1.b951f1572eba5p+27, -0x1.f54f5227a4e84p-56},
    {0x1.b951f1572eba5p+28, -0x1.f54f5227a4e84p-55}, {0x1.e1dcc9111b506p+28, -0x1.8e1b1a432085dp-52},
    {0x1.b951f1572eba5p+29, -0x1.f54f5227a4e84p-54}, {0x1.55202aefde314p+30, -0x1.10c745b9374bcp-52},
    {0x1.b951f1572eba5p+30, -0x1.f54f5227a4e84p-53}, {0x1.0ec1dbdf3fa1bp+31, 0x1.830b4bf06e1a0p-51},
    {0x1.b951f1572eba5p+31, -0x1.f54f5227a4e84p-52}, {0x1.6409e69b372e0p+32, 0x1.3ed97a8220471p-50},
    {0x1.b951f1572eba5p+32, -0x1.f54f5227a4e84p-51}, {0x1.074cfe0993235p+33, 0x1.6cebaf4b09426p-51},
    {0x1.5c9508c58aafap+33, 0x1.7091a64747dabp-53}, {0x1.b1dd1381823bfp+33, -0x1.6945b84ecaaa2p-52},
    {0x1.03928f1ebce42p+34, -0x1.c56a21e09ca0dp-51}, {0x1.b1dd1381823bfp+34, 0x1.6945b84ecaaa2p-51},
    {0x1.3013cbf223c9ep+35, -0x1.0d214ebcf8b37p-51}, {0x1.de5e5054e921bp+35, -0x1.5361ee6553188p-53},
    {0x1.46546a5bd73ccp+36, 0x1.8dc15e293c9cdp-53}, {0x1.de5e5054e921bp+36, 0x1.5361ee6553188p-52},
    {0x1.3b341b26fd835p+37, -0x1.b6d245efa23fbp-51}, {0x1.de5e5054e921bp+37, 0x1.5361ee6553188p-51},
    {0x1.3b341b26fd835p+38, 0x1.b6d245efa23fbp-50}, {0x1.8cc935bdf3528p+38, -0x1.851a1a2a7aac2p-50},
    {0x1.de5e5054e921bp+38, 0x1.5361ee6553188p-50}, {0x1.17f9b575ef787p+39, -0x1.21a9c2a02b84ep-50},
    {0x1.698ed00ce547ap+39, -0x1.7c72d62bb8bb6p-51}, {0x1.bb23eaa3db16dp+39, -0x1.6b244e2e34da0p-52},
    {0x1.065c829d68730p+40, 0x1.14e87fd83e16cp-55}, {0x1.bb23eaa3db16dp+40, 0x1.6b244e2e34da0p-51},
    {0x1.37f5a95526dd5p+41, -0x1.73cb922cf6cabp-50}, {0x1.bb23eaa3db16dp+41, 0x1.6b244e2e34da0p-50},
    {0x1.37f5a95526dd5p+42, 0x1.73cb922cf6cabp-49}, {0x1.798cc9fc80fa1p+42, -0x1.6f77f02d95d25p-49},
    {0x1.bb23eaa3db16dp+42, 0x1.6b244e2e34da0p-49}, {0x1.fcbb0b4b35339p+42, -0x1.66d0ac2ed3e1ap-49},
    {0x1.172a190179cefp+43, -0x1.75f5632ca746ep-48}, {0x1.37f5a95526dd5p+43, 0x1.73cb922cf6cabp-48},
    {0x1.58c139a8d3ebbp+43, -0x1.71a1c12d464e8p-48}, {0x1.798cc9fc80fa1p+43, 0x1.6f77f02d95d25p-48},
    {0x1.9a585a502e087p+43, -0x1.6d4e1f2de5562p-48}, {0x1.bb23eaa3db16dp+43, 0x1.6b244e2e34da0p-48},
    {0x1.dbef7af788253p+43, -0x1.68fa7d2e845ddp-48}, {0x1.fcbb0b4b35339p+43, 0x1.66d0ac2ed3e1ap-48},
    {0x1.06c450d7a347cp+44, -0x1.770a4bac7f84fp-47}, {0x1.172a190179cefp+44, 0x1.75f5632ca746ep-47},
    {0x1.278fe12b50562p+44, -0x1.74e07aaccf08cp-47}, {0x1.37f5a95526dd5p+44, 0x1.73cb922cf6cabp-47},
    {0x1.485b717efd648p+44, -0x1.72b6a9ad1e8c9p-47}, {0x1.58c139a8d3ebbp+44, 0x1.71a1c12d464e8p-47},
    {0x1.692701d2aa72ep+44, -0x1.708cd8ad6e107p-47}, {0x1.798cc9fc80fa1p+44, 0x1.6f77f02d95d25p-47},
    {0x1.89f2922657814p+44, -0x1.6e6307adbd944p-47}, {0x1.9a585a502e087p+44, 0x1.6d4e1f2de5562p-47},
    {0x1.aabe227a048fap+44, -0x1.6c3936ae0d181p-47}, {0x1.bb23eaa3db16dp+44, 0x1.6b244e2e34da0p-47},
    {0x1.cb89b2cdb19e0p+44, -0x1.6a0f65ae5c9bep-47}, {0x1.dbef7af788253p+44, 0x1.68fa7d2e845ddp-47},
    {0x1.ec5543215eac6p+44, -0x1.67e594aeac1fbp-47}, {0x1.fcbb0b4b35339p+44, 0x1.66d0ac2ed3e1ap-47},
    {0x1.069069ba85dd6p+45, -0x1.65bbc3aefba38p-47}, {0x1.16f631e45c649p+45, -0x1.6391f2af4b276p-47},
    {0x1.275bfa0e32ebcp+45, -0x1.616821af9aab3p-47}, {0x1.37c1c2380972fp+45, -0x1.5f3e50afea2f0p-47},
    {0x1.48278a61dffa2p+45, -0x1.5d147fb039b2dp-47}, {0x1.588d528bb6815p+45, -0x1.5aeaaeb08936ap-47},
    {0x1.68f31ab58d088p+45, -0x1.58c0ddb0d8ba7p-47}, {0x1.7958e2df638fbp+45, -0x1.56970cb1283e5p-47},
    {0x1.89beab093a16ep+45, -0x1.546d3bb177c22p-47}, {0x1.9a247333109e1p+45, -0x1.52436ab1c745fp-47},
    {0x1.aa8a3b5ce7254p+45, -0x1.501999b216c9cp-47}, {0x1.baf00386bdac7p+45, -0x1.4defc8b2664d9p-47},
    {0x1.cb55cbb09433ap+45, -0x1.4bc5f7b2b5d16p-47}, {0x1.dbbb93da6abadp+45, -0x1.499c26b305553p-47},
    {0x1.ec215c0441420p+45, -0x1.477255b354d91p-47}, {0x1.fc87242e17c93p+45, -0x1.454884b3a45cep-47},
    {0x1.0676762bf7283p+46, -0x1.431eb3b3f3e0bp-47}, {0x1.16dc3e55cdaf6p+46, -0x1.3ecb11b492e85p-47},
    {0x1.2742067fa4369p+46, -0x1.3a776fb531f00p-47}, {0x1.37a7cea97abdcp+46, -0x1.3623cdb5d0f7ap-47},
    {0x1.480d96d35144fp+46, -0x1.31d02bb66fff4p-47}, {0x1.58735efd27cc2p+46, -0x1.2d7c89b70f06fp-47},
    {0x1.68d92726fe535p+46, -0x1.2928e7b7ae0e9p-47}, {0x1.793eef50d4da8p+46, -0x1.24d545b84d163p-47},
    {0x1.89a4b77aab61bp+46, -0x1.2081a3b8ec1ddp-47}, {0x1.9a0a7fa481e8ep+46, -0x1.1c2e01b98b258p-47},
    {0x1.aa7047ce58701p+46, -0x1.17da5fba2a2d2p-47}, {0x1.bad60ff82ef74p+46, -0x1.1386bdbac934cp-47},
    {0x1.cb3bd822057e7p+46, -0x1.0f331bbb683c7p-47}, {0x1.dba1a04bdc05ap+46, -0x1.0adf79bc07441p-47},
    {0x1.ec076875b28cdp+46, -0x1.068bd7bca64bbp-47}, {0x1.fc6d309f89140p+46, -0x1.023835bd45536p-47},
    {0x1.0e9c60799b113p+47, -0x1.f321e37d06c55p-48}, {0x1.1f0228a371986p+47, -0x1.e1d35b7f82e3ep-48},
    {0x1.2f67f0cd481f9p+47, -0x1.d084d381ff027p-48}, {0x1.3fcdb8f71ea6cp+47, -0x1.bf364b847b210p-48},
    {0x1.50338120f52dfp+47, -0x1.ade7c386f73fap-48}, {0x1.6099494acbb52p+47, -0x1.9c993b89735e3p-48},
    {0x1.70ff1174a23c5p+47, -0x1.8b4ab38bef7ccp-48}, {0x1.8164d99e78c38p+47, -0x1.79fc2b8e6b9b5p-48},
    {0x1.91caa1c84f4abp+47, -0x1.68ada390e7b9fp-48}, {0x1.a23069f225d1ep+47, -0x1.575f1b9363d88p-48},
    {0x1.b296321bfc591p+47, -0x1.46109395dff71p-48}, {0x1.c2fbfa45d2e04p+47, -0x1.34c20b985c15bp-48},
    {0x1.d361c26fa9677p+47, -0x1.2373839ad8344p-48}, {0x1.e3c78a997feeap+47, -0x1.1224fb9d5452dp-48},
    {0x1.f42d52c35675dp+47, -0x1.00d6739fd0716p-48}, {0x1.02498d76967e8p+48, -0x1.df0fd744991ffp-49},
    {0x1.12af55a06d05bp+48, -0x1.99d5b74e899a4p-49}, {0x1.23151dca438cep+48, -0x1.549b97587a149p-49},
    {0x1.337ae5f41a141p+48, -0x1.0f6177626a8eep-49}, {0x1.43e0ae1df09b4p+48, -0x1.944eaed8b6127p-50},
    {0x1.54467647c7227p+48, -0x1.09da6eec97071p-50}, {0x1.64ac3e719da9ap+48, -0x1.fd98bc01dfeebp-52},
    {0x1.7512069b7430dp+48, 0x1.61c21d74e1f63p-55}, {0x1.7512069b7430dp+49, -0x1.61c21d74e1f63p-54},
    {0x1.13b412ea2182dp+50, -0x1.a52834a4a7712p-52}, {0x1.7512069b7430dp+50, -0x1.61c21d74e1f63p-53},
    {0x1.44630cc2cad9dp+51, -0x1.e88e4bd46cec1p-53}, {0x1.7512069b7430dp+51, -0x1.61c21d74e1f63p-52},
    {0x1.44630cc2cad9dp+52, 0x1.e88e4bd46cec1p-52}, {0x1.5cba89af1f855p+52, 0x1.b5ebde2aae00bp-54},
    {0x1.508ecb38f52f9p+53, -0x1.7b135449c16bfp-52}, {0x1.5cba89af1f855p+53, -0x1.b5ebde2aae00bp-53},
    {0x1.56a4aa740a5a7p+54, -0x1.403aca68d4d73p-53}, {0x1.5cba89af1f855p+54, -0x1.b5ebde2aae00bp-52},
    {0x1.56a4aa740a5a7p+55, 0x1.403aca68d4d73p-52}, {0x1.59af9a1194efep+55, 0x1.15ce78f643951p-52},
    {0x1.56a4aa740a5a7p+56, 0x1.403aca68d4d73p-51}, {0x1.01be3bbe6a693p+57, -0x1.6aa71bdb66194p-52},
    {0x1.ae9608c734e12p+57, 0x1.81ebac224221dp-53}, {0x1.01be3bbe6a693p+58, 0x1.6aa71bdb66194p-51},
    {0x1.d909402204d9cp+58, -0x1.0a2c30d2d590dp-51}, {0x1.c3cfa4749cdd7p+59, -0x1.24d96b06d1ff9p-53},
    {0x1.4d8d546c1ba70p+60, 0x1.defded3db2442p-53}, {0x1.c3cfa4749cdd7p+60, 0x1.24d96b06d1ff9p-52},
    {0x1.1d08fa3e8f09fp+61, -0x1.9c98e6563e909p-51}, {0x1.c3cfa4749cdd7p+61, 0x1.24d96b06d1ff9p-51},
    {0x1.706c4f5995f3bp+62, -0x1.60b928ae88481p-50}, {0x1.c3cfa4749cdd7p+62, 0x1.24d96b06d1ff9p-50},
};

// The C library's sine in the widest floating type it has, with the walk's rule that
// |x| ≥ 2^63 gives 0: the reference for arguments spread at random, which almost never come
// near a multiple of π. Where long double is wider than double (x86's 80 bits, ppc64el's pair)
// this is the correctly rounded sine but for a rare double rounding; where it is double
// (armhf), it is the library's double sine, within an ulp of it. Near multiples of π the
// tests use SineHardCases.
inline double ReferenceSine(double x)
{
    if (std::fabs(x) >= 0x1p63)
        return 0.0;
    if constexpr (std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits)
        return static_cast<double>(std::sin(static_cast<long double>(x)));
    else
        return std::sin(x);
}

// Whether ReferenceSine is the correctly rounded sine (but for a rare double rounding).
inline constexpr bool ReferenceSineIsWider =
    std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits;

// How many doubles apart two non-NaN values lie; +0 and -0 count as one value.
inline quint64 UlpDistance(double a, double b)
{
    // Maps the doubles onto the integers in their order, the two zeros onto 0.
    const auto ordered = [](double v) {
        const auto bits = std::bit_cast<qint64>(v);
        const qint64 magnitude = bits & 0x7fff'ffff'ffff'ffff;
        return bits < 0 ? -magnitude : magnitude;
    };
    const qint64 oa = ordered(a), ob = ordered(b);
    // The difference of the two can exceed qint64, but never quint64.
    return oa >= ob ? quint64(oa) - quint64(ob) : quint64(ob) - quint64(oa);
}
