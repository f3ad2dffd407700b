// The saves as the browser keeps them: IDBFS puts each file of the saves folder into IndexedDB as a
// record with its bytes in `contents`. These run in the page (page.evaluate), on its origin.

// Every file kept, as { "database:path": text }.
export async function storedFiles() {
  const done = (request) =>
    new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  const files = {};
  for (const { name } of await indexedDB.databases()) {
    const db = await done(indexedDB.open(name));
    for (const storeName of db.objectStoreNames) {
      const store = db.transaction(storeName).objectStore(storeName);
      const [keys, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
      keys.forEach((key, i) => {
        if (values[i]?.contents) files[`${name}:${key}`] = new TextDecoder().decode(values[i].contents);
      });
    }
    db.close();
  }
  return files;
}

// Replaces the bytes of every kept file whose text satisfies `which` (the text of a function of the
// file's text) with `text`; resolves to the names replaced.
export async function replaceStoredFiles(which, text) {
  const done = (request) =>
    new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  // eslint-disable-next-line no-new-func
  const chosen = new Function(`return (${which})`)();
  const replaced = [];
  for (const { name } of await indexedDB.databases()) {
    const db = await done(indexedDB.open(name));
    for (const storeName of db.objectStoreNames) {
      const store = db.transaction(storeName, 'readwrite').objectStore(storeName);
      const [keys, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
      for (let i = 0; i < keys.length; ++i) {
        const value = values[i];
        if (!value?.contents || !chosen(new TextDecoder().decode(value.contents))) continue;
        await done(store.put({ ...value, contents: new TextEncoder().encode(text) }, keys[i]));
        replaced.push(`${name}:${keys[i]}`);
      }
    }
    db.close();
  }
  return replaced;
}
