// MD5 throughput: the launcher's module against OpenSSL's on the same buffers.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "codec/md5.h"

namespace {

const std::vector<unsigned char>& Data() {
  // Built on the first call and shared by both benchmarks. Each calls Data() before its timed
  // loop, so generating the bytes is not measured.
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d(64 * 1024 * 1024);
    // The fixed seed gives the same bytes in every run, so results can be compared between runs.
    std::mt19937 random(1);
    for (auto& byte : d) byte = static_cast<unsigned char>(random());
    return d;
  }();
  return data;
}

// Feeds the buffer in 64 KiB chunks, as the launcher reads files.
void Ours(benchmark::State& state) {
  const auto& data = Data();
  const std::size_t offset = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    brv::codec::Md5Context context;
    brv::codec::Md5Init(context);
    // Only whole chunks are fed. With 64 KiB chunks, offset 0 gives 1024 of them; at offset 1 the
    // last would end one byte past the buffer, so the condition stops after 1023.
    for (std::size_t at = offset; at + brv::codec::kMd5Chunk <= data.size(); at += brv::codec::kMd5Chunk)
      brv::codec::Md5Update(context, data.data() + at, brv::codec::kMd5Chunk);
    // Without a use of the digest the compiler could drop the hashing as dead code.
    benchmark::DoNotOptimize(brv::codec::Md5Final(context));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(data.size() - brv::codec::kMd5Chunk));
}

void OpenSsl(benchmark::State& state) {
  const auto& data = Data();
  const std::size_t offset = static_cast<std::size_t>(state.range(0));
  // Allocated once outside the timed loop; EVP_DigestInit_ex resets it for each iteration, so
  // allocation does not count against OpenSSL.
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  for (auto _ : state) {
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    for (std::size_t at = offset; at + brv::codec::kMd5Chunk <= data.size(); at += brv::codec::kMd5Chunk)
      EVP_DigestUpdate(context, data.data() + at, brv::codec::kMd5Chunk);
    unsigned char digest[16];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    benchmark::DoNotOptimize(digest);
  }
  EVP_MD_CTX_free(context);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(data.size() - brv::codec::kMd5Chunk));
}

// Offset 0: aligned input; offset 1: misaligned input.
BENCHMARK(Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(OpenSsl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
