// A player of the ranking, over its HTTP API: signs up and sends a best score under a name, as
// another phone would, so that a board has rows from others.
async function call(url, init) {
  const response = await fetch(url, init);
  const text = await response.text();
  if (!response.ok) throw new Error(`${init?.method ?? 'GET'} ${url}: ${response.status} ${text}`);
  return JSON.parse(text);
}

// base: the service's URL with its trailing slash.
export async function signUp(base) {
  const answer = await call(`${base}v1/accounts:signUp?key=web-tests`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ returnSecureToken: true }),
  });
  return { uid: answer.localId, token: answer.idToken };
}

export async function sendScore(base, name, highScore) {
  const { uid, token } = await signUp(base);
  await call(`${base}UserKey/${uid}.json?auth=${encodeURIComponent(token)}`, {
    method: 'PATCH',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ Name: name, HighScore: highScore }),
  });
  return uid;
}

// The top five as the service keeps them: [{ Name, HighScore }], best first.
export async function topFive(base) {
  const { token } = await signUp(base);
  const window = await call(
    `${base}Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=${encodeURIComponent(token)}`,
  );
  return Object.values(window ?? {}).sort((a, b) => b.HighScore - a.HighScore);
}
