/*
 * Holds LanCrypto to published test vectors for X25519, HKDF, SHA-256 and ChaCha20-Poly1305, then
 * checks what it must refuse. Refusals come back as a result that tests false, so the tests assert
 * success before they dereference a key pair or a sealed message. The tests share no state: the
 * AEAD ones each build their own AeadCase and alter copies of its fields.
 */
#include "core/lan_sync/lan_crypto.h"

#include <gtest/gtest.h>

namespace {

// fromHex skips characters that are not hex digits, so a mistyped vector gives other or fewer
// bytes, not an error.
QByteArray hex(const char *text) {
    return QByteArray::fromHex(text);
}

TEST(LanCryptoTest, X25519MatchesRfc7748) {
    auto alice = LanCrypto::keyPairFromPrivateKey(
        hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"));
    auto bob = LanCrypto::keyPairFromPrivateKey(
        hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"));
    ASSERT_TRUE(alice && bob);
    EXPECT_EQ(alice->publicKey, hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"));
    EXPECT_EQ(bob->publicKey, hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"));
    // Each side mixes its own private key with the other's public key, and both must reach this
    // one secret.
    QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(LanCrypto::dh(alice->privateKey, bob->publicKey), shared);
    EXPECT_EQ(LanCrypto::dh(bob->privateKey, alice->publicKey), shared);
}

TEST(LanCryptoTest, X25519RefusesWrongSizesAndLowOrderPoints) {
    auto own = LanCrypto::generateKeyPair();
    ASSERT_TRUE(own);
    // One byte short of the 32 that a key has.
    EXPECT_FALSE(LanCrypto::keyPairFromPrivateKey(QByteArray(31, 'x')));
    EXPECT_FALSE(LanCrypto::dh(own->privateKey, QByteArray(31, '\x09')));
    // The zero point and the point of order 8 both give an all-zero secret.
    EXPECT_FALSE(LanCrypto::dh(own->privateKey, QByteArray(32, '\0')));
    // The length is right this time, so a size check alone would let this point through.
    EXPECT_FALSE(LanCrypto::dh(own->privateKey,
                               hex("e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800")));
}

TEST(LanCryptoTest, GeneratedKeysDiffer) {
    auto first = LanCrypto::generateKeyPair();
    auto second = LanCrypto::generateKeyPair();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->privateKey, second->privateKey);
    // Deriving the pair again from its private half shows that the generated public key belongs to
    // it.
    EXPECT_EQ(LanCrypto::keyPairFromPrivateKey(first->privateKey), first);
}

TEST(LanCryptoTest, HkdfMatchesRfc5869) {
    QByteArray ikm(22, '\x0b');
    // 42 bytes are more than one SHA-256 output, so the expansion needs a second round: 32 bytes
    // from the first and 10 from the second.
    EXPECT_EQ(LanCrypto::hkdf(ikm, hex("000102030405060708090a0b0c"), hex("f0f1f2f3f4f5f6f7f8f9"), 42),
              hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
    // Empty salt and info: the default salt of zeros.
    EXPECT_EQ(LanCrypto::hkdf(ikm, {}, {}, 42),
              hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));
}

TEST(LanCryptoTest, Sha256OfAbc) {
    EXPECT_EQ(LanCrypto::sha256("abc"),
              hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

// The plaintext is 114 bytes, one full 64-byte ChaCha20 block and 50 bytes of the next, so the
// block counter has to advance too. The ciphertext has the same length because the 16-byte tag is
// kept apart.
struct AeadCase {
    QByteArray key = hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    QByteArray nonce = hex("070000004041424344454647");
    QByteArray aad = hex("50515253c0c1c2c3c4c5c6c7");
    QByteArray plaintext =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
        "future, sunscreen would be it.";
    QByteArray ciphertext =
        hex("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fa"
            "fb69da92728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4"
            "fad675945585808b4831d7bc3ff4def08e4b7a9de576d26586cec64b6116");
    QByteArray tag = hex("1ae10b594f09e26a7e902ecbd0600691");
};

TEST(LanCryptoTest, AeadMatchesRfc8439) {
    AeadCase rfc;
    auto sealed = LanCrypto::seal(rfc.key, rfc.nonce, rfc.aad, rfc.plaintext);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->ciphertext, rfc.ciphertext);
    EXPECT_EQ(sealed->tag, rfc.tag);
    // Opens the published ciphertext, not the one just sealed, so a mistake shared by seal and
    // open cannot cancel out.
    EXPECT_EQ(LanCrypto::open(rfc.key, rfc.nonce, rfc.aad, rfc.ciphertext, rfc.tag), rfc.plaintext);
}

TEST(LanCryptoTest, AeadRefusesAnyChangedInput) {
    AeadCase rfc;
    // Takes the bytes by value, so the case itself stays intact for the next line. Flipping the
    // lowest bit turns the tag's last byte, 0x91, into 0x90.
    auto flip = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    EXPECT_FALSE(LanCrypto::open(flip(rfc.key, 0), rfc.nonce, rfc.aad, rfc.ciphertext, rfc.tag));
    EXPECT_FALSE(LanCrypto::open(rfc.key, flip(rfc.nonce, 11), rfc.aad, rfc.ciphertext, rfc.tag));
    EXPECT_FALSE(LanCrypto::open(rfc.key, rfc.nonce, flip(rfc.aad, 3), rfc.ciphertext, rfc.tag));
    // Leaving the associated data out counts as changing it.
    EXPECT_FALSE(LanCrypto::open(rfc.key, rfc.nonce, {}, rfc.ciphertext, rfc.tag));
    EXPECT_FALSE(LanCrypto::open(rfc.key, rfc.nonce, rfc.aad, flip(rfc.ciphertext, 50), rfc.tag));
    EXPECT_FALSE(LanCrypto::open(rfc.key, rfc.nonce, rfc.aad, rfc.ciphertext.chopped(1), rfc.tag));
    EXPECT_FALSE(LanCrypto::open(rfc.key, rfc.nonce, rfc.aad, rfc.ciphertext, flip(rfc.tag, 15)));
    // The 15 bytes left all match, so a comparison over the given length only would accept them.
    EXPECT_FALSE(LanCrypto::open(rfc.key, rfc.nonce, rfc.aad, rfc.ciphertext, rfc.tag.chopped(1)));
}

} // namespace
